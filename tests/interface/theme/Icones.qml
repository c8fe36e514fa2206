import QtQuick
import Orvalune.Theme

// Every icon, in its line and filled forms, at the sizes the screens use, and the card's plate
// with the card's texts over it.
Rectangle {
    id: planche

    // Every icon's name and whether it has a filled form (given by captures_icones).
    property var icones: []
    readonly property var tailles: [16, 20, 22, 24, 48]

    width: colonne.implicitWidth + 24
    height: colonne.implicitHeight + 24
    color: ThemeOrvalune.bleuNuit

    Column {
        id: colonne
        x: 12
        y: 12
        spacing: 6

        Flow {
            width: 4 * 346
            spacing: 6
            Repeater {
                model: planche.icones
                Row {
                    required property var modelData
                    width: 340
                    spacing: 5
                    Text {
                        width: 92
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.modelData.nom
                        color: ThemeOrvalune.texteAttenue
                        font.pixelSize: 11
                    }
                    Repeater {
                        model: planche.tailles
                        Icone {
                            required property real modelData
                            anchors.verticalCenter: parent.verticalCenter
                            nom: parent.modelData.nom
                            taille: modelData
                        }
                    }
                    Repeater {
                        model: parent.modelData.plein ? [22, 48] : []
                        Icone {
                            required property real modelData
                            anchors.verticalCenter: parent.verticalCenter
                            nom: parent.modelData.nom
                            plein: true
                            couleur: ThemeOrvalune.or
                            taille: modelData
                        }
                    }
                }
            }
        }

        Item {
            width: 340
            height: 200
            PlaqueDegradee {
                anchors.fill: parent
                rayon: 18
                bord: ThemeOrvalune.bordBoutonContour
                debut: ThemeOrvalune.fondChamp
                fin: ThemeOrvalune.surfaceCarte
            }
            Text {
                x: 20
                y: 20
                text: "ORVALUNE"
                color: ThemeOrvalune.or
                font.bold: true
                font.letterSpacing: 3
            }
            Text {
                x: 20
                y: 150
                text: "4970 •••• •••• 1234"
                color: ThemeOrvalune.cremeTitre
                font.letterSpacing: 2
            }
        }
    }
}
