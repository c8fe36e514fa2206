import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Theme

// One label/value row; both texts are shown as given. A long value (it may come from the server)
// wraps within the row, anywhere if it has no space, instead of running past the card.
RowLayout {
    id: ligne

    property string libelle
    property string valeur

    spacing: 12

    Texte {
        objectName: "libelle"
        Layout.fillWidth: true
        Layout.minimumWidth: Math.min(implicitWidth, ligne.width * 0.4)
        text: ligne.libelle
        color: ThemeOrvalune.texteAttenue
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
    Texte {
        objectName: "valeur"
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        Layout.maximumWidth: Math.max(0, ligne.width * 0.6 - ligne.spacing)
        text: ligne.valeur
        color: ThemeOrvalune.texteClair
        font.pixelSize: 14
        font.weight: ThemeOrvalune.graisseDemi
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }
}
