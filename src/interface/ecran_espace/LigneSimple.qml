import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Theme

// One label/value row; both texts are shown as given.
RowLayout {
    id: ligne

    property string libelle
    property string valeur

    spacing: 12

    Label {
        objectName: "libelle"
        Layout.fillWidth: true
        text: ligne.libelle
        color: ThemeOrvalune.texteAttenue
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "valeur"
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        text: ligne.valeur
        color: ThemeOrvalune.texteClair
        font.pixelSize: 14
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignRight
    }
}
