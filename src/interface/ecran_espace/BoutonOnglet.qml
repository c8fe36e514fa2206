import QtQuick
import QtQuick.Controls
import Orvalune.Theme

// One destination of the bottom tab bar: the outlined icon, or the filled icon in gold on a gold
// indicator when it is the tab shown.
AbstractButton {
    id: bouton

    property string icone
    property bool choisi

    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.checked: choisi
    implicitWidth: 80
    implicitHeight: 64

    contentItem: Column {
        spacing: 4
        topPadding: 6

        Rectangle {
            objectName: "indicateur"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 30
            radius: 15
            color: bouton.choisi ? ThemeOrvalune.teinte(ThemeOrvalune.or, 0.22) : "transparent"
            Pictogramme {
                objectName: "icone"
                anchors.centerIn: parent
                nom: bouton.icone
                plein: bouton.choisi
                taille: 22
                couleur: bouton.choisi ? ThemeOrvalune.or : ThemeOrvalune.texteAttenue
            }
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: bouton.text
            color: bouton.choisi ? ThemeOrvalune.texteClair : ThemeOrvalune.texteAttenue
            font.pixelSize: 12
            font.weight: bouton.choisi ? Font.DemiBold : Font.Normal
        }
    }
}
