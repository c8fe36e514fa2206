import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Orvalune.Theme

// One member of the espace, as a card to tap: avatar with the initial, first name and role,
// an open padlock when the member has no code yet, and a chevron.
AbstractButton {
    id: ligne

    required property var membre

    readonly property string secondeLigne: membre.admin ? "Autorité parentale"
                                                         : membre.role ? membre.role : "Membre"
    readonly property string texteSansCode: "Ce membre n’a pas encore de code"

    padding: 14
    Accessible.role: Accessible.Button
    Accessible.name: membre.prenom
    Accessible.description: membre.aUnCode ? secondeLigne : secondeLigne + ". " + texteSansCode

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: ThemeOrvalune.fondChamp
            Accessible.ignored: true

            Text {
                objectName: "initiale"
                anchors.centerIn: parent
                text: ligne.membre.initiale
                color: ThemeOrvalune.or
                font.family: ThemeOrvalune.police
                font.pixelSize: 19
                font.bold: true
            }
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: ligne.membre.prenom
                color: ThemeOrvalune.texteClair
                font.family: ThemeOrvalune.police
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "secondeLigne"
                text: ligne.secondeLigne
                color: ThemeOrvalune.texteAttenue
                font.family: ThemeOrvalune.police
                font.pixelSize: 13
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Icone {
            id: cadenas
            objectName: "cadenasOuvert"
            visible: !ligne.membre.aUnCode
            nom: "cadenasOuvert"
            couleur: ThemeOrvalune.ambreAlerte
            taille: 22
            ToolTip.text: ligne.texteSansCode
            ToolTip.visible: survol.hovered
            ToolTip.delay: 300

            HoverHandler {
                id: survol
            }
            // On touch screens the tooltip comes with a long press, as on the platform.
            TapHandler {
                onLongPressed: cadenas.ToolTip.show(ligne.texteSansCode, 2500)
            }
        }

        Icone {
            nom: "chevron"
            couleur: ThemeOrvalune.or
            taille: 22
        }
    }

    background: Rectangle {
        radius: 14
        color: ThemeOrvalune.surfaceCarte
        border.width: ligne.visualFocus ? 2 : 1
        border.color: ligne.visualFocus ? ThemeOrvalune.or : ThemeOrvalune.filetOr

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: 14
            pressed: ligne.pressed
            anchor: ligne
            active: ligne.enabled && (ligne.down || ligne.visualFocus || ligne.hovered)
            color: ThemeOrvalune.teinte(ThemeOrvalune.texteClair, 0.08)
        }
    }
}
