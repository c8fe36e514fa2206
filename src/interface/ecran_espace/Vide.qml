import QtQuick
import QtQuick.Layouts
import Orvalune.Theme

// What a tab shows when its answer is missing, with an optional way to try again.
Item {
    id: vide

    property string explication
    property bool avecReessai: false

    signal reessayer

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(vide.width - 48, 440)
        spacing: 14

        Icone {
            Layout.alignment: Qt.AlignHCenter
            nom: "nuageBarre"
            epaisseur: 1.8
            taille: 48
            couleur: ThemeOrvalune.texteEstompe
        }
        Texte {
            objectName: "explication"
            Layout.fillWidth: true
            text: vide.explication
            color: ThemeOrvalune.texteAttenue
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: ThemeOrvalune.tailleLibelle
        }
        BoutonContour {
            objectName: "reessayer"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            horizontalPadding: 20
            visible: vide.avecReessai
            text: "Réessayer"
            nomIcone: "actualiser"
            epaisseurIcone: 1.8
            onClicked: vide.reessayer()
        }
    }
}
