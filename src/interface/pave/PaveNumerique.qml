import QtQuick
import QtQuick.Layouts
import Orvalune.Pave
import Orvalune.Theme

// The on-screen numeric keypad, the dots of the code above it. It keeps no digits: its owner
// stores what `surSaisie` reports and gives it back in `saisie`. With the keyboard focus, the
// keypad also takes digits, Backspace and Enter from a physical keyboard, as its keys would.
// The keypad never submits by itself.
ColumnLayout {
    id: pave

    property int longueur: 4
    property string saisie
    property bool actif: true
    property string libelleValider: "OK"

    signal surSaisie(string saisie)
    signal surValider()

    spacing: 10
    activeFocusOnTab: true
    // Where the screen puts the keyboard, and where a key that stops acting hands it back: a
    // place assistive technology can name.
    Accessible.role: Accessible.Grouping
    Accessible.name: "Code personnel"

    Keys.onPressed: (evenement) => {
        // By the character typed, so that AZERTY's shifted digits and the numeric pad count.
        if (/^[0-9]$/.test(evenement.text)) {
            prive.ajouter(evenement.text)
        } else if (evenement.key === Qt.Key_Backspace) {
            prive.effacer()
        } else if (evenement.key === Qt.Key_Return || evenement.key === Qt.Key_Enter) {
            if (toucheValider.active)
                pave.surValider()
        } else {
            return
        }
        evenement.accepted = true
    }

    QtObject {
        id: prive

        function ajouter(chiffre) {
            if (!pave.actif || pave.saisie.length >= pave.longueur)
                return
            pave.surSaisie(pave.saisie + chiffre)
            RetourHaptique.selection()
        }

        function effacer() {
            if (!pave.actif || pave.saisie.length === 0)
                return
            pave.surSaisie(pave.saisie.slice(0, -1))
            RetourHaptique.selection()
        }
    }

    Item {
        implicitWidth: points.implicitWidth
        implicitHeight: points.implicitHeight
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 14

        // Shows where the physical keyboard's digits go.
        Rectangle {
            anchors.fill: points
            anchors.margins: -6
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: ThemeOrvalune.or
            visible: pave.activeFocus && ModeClavier.actif
        }

        PointsDuCode {
            id: points
            objectName: "pointsDuCode"
            longueur: pave.longueur
            saisis: pave.saisie.length
        }
    }

    Repeater {
        model: [["1", "2", "3"], ["4", "5", "6"], ["7", "8", "9"]]

        Row {
            required property var modelData

            // Each key keeps 5 pixels on either side.
            spacing: 10
            leftPadding: 5
            rightPadding: 5
            Layout.alignment: Qt.AlignHCenter

            Repeater {
                model: parent.modelData

                Touche {
                    required property string modelData

                    objectName: "touche" + modelData
                    texte: modelData
                    active: pave.actif
                    onSurAppui: prive.ajouter(modelData)
                    onFocusPerdu: pave.forceActiveFocus()
                }
            }
        }
    }

    Row {
        spacing: 10
        leftPadding: 5
        rightPadding: 5
        Layout.alignment: Qt.AlignHCenter

        Touche {
            objectName: "toucheEffacer"
            icone: "effacer"
            libelle: "Effacer le dernier chiffre"
            active: pave.actif && pave.saisie.length > 0
            onSurAppui: prive.effacer()
            onFocusPerdu: pave.forceActiveFocus()
        }
        Touche {
            objectName: "touche0"
            texte: "0"
            active: pave.actif
            onSurAppui: prive.ajouter("0")
            onFocusPerdu: pave.forceActiveFocus()
        }
        Touche {
            id: toucheValider
            objectName: "toucheValider"
            texte: pave.libelleValider
            libelle: "Valider le code"
            principale: true
            active: pave.actif && pave.saisie.length >= pave.longueur
            onSurAppui: pave.surValider()
            onFocusPerdu: pave.forceActiveFocus()
        }
    }
}
