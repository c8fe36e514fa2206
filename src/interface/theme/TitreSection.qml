import QtQuick

// A section heading (level 2): written in sentence case, shown in capitals, bold and
// letter-spaced, in dim text. Assistive technology reads the sentence as written, not a word
// in capitals.
Titre {
    // The heading of a list of the espace: a notch larger, spaced wider, with room above it.
    property bool deListe: false

    niveau: 2
    etiquette.color: ThemeOrvalune.texteEstompe
    etiquette.font.pixelSize: deListe ? ThemeOrvalune.tailleLegende : ThemeOrvalune.tailleSurtitre
    etiquette.font.weight: ThemeOrvalune.graisseGras
    etiquette.font.letterSpacing: deListe ? 1.5 : 1.2
    etiquette.font.capitalization: Font.AllUppercase
    etiquette.topPadding: deListe ? 10 : 0
    etiquette.wrapMode: Text.Wrap
}
