import QtQuick
import QtQuick.Controls
import Orvalune.Theme

// A section heading of a list, shown in capitals.
Texte {
    property string titre

    text: titre.toUpperCase()
    color: ThemeOrvalune.texteEstompe
    font.pixelSize: 12
    font.bold: true
    font.letterSpacing: 1.5
    topPadding: 10
    wrapMode: Text.Wrap
}
