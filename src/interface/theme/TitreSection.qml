import QtQuick

// A small heading over a group, written in capitals: bold and letter-spaced, in dim text.
Titre {
    // The heading of a list of the espace: a notch larger, spaced wider, with room above it.
    // Assistive technology reads it as plain text, where the opening screens' is a heading.
    property bool deListe: false

    etiquette.color: ThemeOrvalune.texteEstompe
    etiquette.font.pixelSize: deListe ? ThemeOrvalune.tailleLegende : ThemeOrvalune.tailleSurtitre
    etiquette.font.weight: ThemeOrvalune.graisseGras
    etiquette.font.letterSpacing: deListe ? 1.5 : 1.2
    etiquette.topPadding: deListe ? 10 : 0
    etiquette.wrapMode: Text.Wrap
    Accessible.role: deListe ? Accessible.StaticText : Accessible.Heading
}
