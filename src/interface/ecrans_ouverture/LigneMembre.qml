import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Noyau
import Orvalune.Theme

// One member of the espace, as a card to tap: avatar with the initial, first name and role,
// an open padlock when the member has no code yet, and a chevron.
AbstractButton {
    id: ligne

    // The focus ring: only while the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    required property membre membre

    readonly property string secondeLigne: membre.secondeLigne
    readonly property string texteSansCode: "Ce membre n’a pas encore de code"

    padding: 14
    Accessible.role: Accessible.Button
    Accessible.name: membre.prenom
    Accessible.description: membre.aUnCode ? secondeLigne : secondeLigne + ". " + texteSansCode
    // Tapped, pressed through assistive technology or with Enter: the member is chosen.
    signal choisi()
    // The row is held long enough to explain the padlock; releasing it will choose nobody.
    readonly property bool appuiLong: prive.appuiLong

    // Holding a finger (or the mouse) on the padlock of a member without a code, within a
    // finger's reach of it, explains the padlock, and lifting it chooses nobody; held anywhere
    // else, the row still chooses when lifted. This Qt's buttons emit no pressAndHold for a
    // finger, hence the timer.
    QtObject {
        id: prive
        property bool appuiLong: false
    }
    onPressed: {
        prive.appuiLong = false
        if (!membre.aUnCode)
            maintien.restart()
    }
    onReleased: maintien.stop()
    onCanceled: maintien.stop()
    onClicked: {
        if (!prive.appuiLong)
            choisi()
        prive.appuiLong = false
    }

    Timer {
        id: maintien
        objectName: "maintien"
        interval: Application.styleHints.mousePressAndHoldInterval
        onTriggered: {
            const centre = cadenas.mapToItem(ligne, cadenas.width / 2, cadenas.height / 2)
            const demi = ThemeOrvalune.cibleTactile / 2
            if (Math.abs(ligne.pressX - centre.x) > demi || Math.abs(ligne.pressY - centre.y) > demi)
                return
            prive.appuiLong = true
            infoBulle.open()
        }
    }

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            implicitWidth: ThemeOrvalune.selonTexte(44)
            implicitHeight: implicitWidth
            radius: implicitWidth / 2
            color: ThemeOrvalune.fondChamp
            Accessible.ignored: true

            Text {
                objectName: "initiale"
                anchors.centerIn: parent
                text: ligne.membre.initiale
                textFormat: Text.PlainText
                color: ThemeOrvalune.or
                font.pixelSize: ThemeOrvalune.tailleInitiale
                font.weight: ThemeOrvalune.graisseGras
                Accessible.ignored: true
            }
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            // The row carries the name and the second line.
            Texte {
                text: ligne.membre.prenom
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleAccent
                font.weight: ThemeOrvalune.graisseDemi
                wrapMode: Text.Wrap
                Accessible.ignored: true
                Layout.fillWidth: true
            }
            Texte {
                objectName: "secondeLigne"
                text: ligne.secondeLigne
                color: ThemeOrvalune.texteAttenue
                font.pixelSize: ThemeOrvalune.tailleNote
                wrapMode: Text.Wrap
                Accessible.ignored: true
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

            HoverHandler {
                id: survol
                // A finger lifted would count as leaving and close what it asked for.
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad | PointerDevice.Stylus
                // Under a finger the row's press decides, not the pointer's passage.
                onHoveredChanged: {
                    if (hovered && !ligne.pressed)
                        infoBulle.open()
                    else if (!hovered && !prive.appuiLong)
                        infoBulle.close()
                }
            }

            ToolTip {
                id: infoBulle
                objectName: "infoBulleSansCode"
                text: ligne.texteSansCode
                // Under the mouse it comes after a moment and stays; after a long press it
                // comes at once and leaves by itself.
                delay: survol.hovered ? 300 : 0
                timeout: survol.hovered ? -1 : 2500
                // Lifting the finger that asked for it must leave it on view.
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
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
        border.width: ligne.anneau ? 2 : 1
        border.color: ligne.anneau ? ThemeOrvalune.or : ThemeOrvalune.filetOr

        Ondulation {
            rayon: 14
            retrait: ligne.anneau ? 2 : 1
            presse: ligne.pressed
            actif: ligne.enabled && (ligne.anneau || ligne.hovered)
            couleur: ThemeOrvalune.teinte(ThemeOrvalune.texteClair, 0.08)
        }
    }
}
