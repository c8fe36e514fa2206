import QtQuick
import QtQuick.Controls
import Orvalune.Theme

// A small heading: bold, letter-spaced, in dim text.
Texte {
    color: ThemeOrvalune.texteEstompe
    font.family: ThemeOrvalune.police
    font.pixelSize: 11
    font.weight: ThemeOrvalune.graisseGras
    font.letterSpacing: 1.2
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
