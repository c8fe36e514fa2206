import QtQuick
import QtQuick.Controls

// A small heading over a group, written in capitals: bold and letter-spaced, in dim text.
Texte {
    // The heading of a list of the espace: a notch larger, spaced wider, with room above it.
    // Assistive technology reads it as plain text, where the opening screens' is a heading.
    property bool deListe: false

    color: ThemeOrvalune.texteEstompe
    font.family: ThemeOrvalune.police
    font.pixelSize: deListe ? 12 : 11
    font.weight: ThemeOrvalune.graisseGras
    font.letterSpacing: deListe ? 1.5 : 1.2
    topPadding: deListe ? 10 : 0
    wrapMode: Text.Wrap
    Accessible.role: deListe ? Accessible.StaticText : Accessible.Heading
    Accessible.name: text
}
