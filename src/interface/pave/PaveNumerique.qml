import QtQuick
import QtQuick.Layouts
import Orvalune.Pave
import Orvalune.Theme

// The on-screen numeric keypad, the dots of the code above it. It keeps no digits: its owner
// stores what `surSaisie` reports and gives it back in `saisie`. Digits come from these keys
// only; the physical keyboard is not read. The keypad never submits by itself.
ColumnLayout {
    id: pave

    property int longueur: 4
    property string saisie
    property bool actif: true
    property string libelleValider: "OK"

    signal surSaisie(string saisie)
    signal surValider()

    spacing: 10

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

    PointsDuCode {
        objectName: "pointsDuCode"
        longueur: pave.longueur
        saisis: pave.saisie.length
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 14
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
        }
        Touche {
            objectName: "touche0"
            texte: "0"
            active: pave.actif
            onSurAppui: prive.ajouter("0")
        }
        Touche {
            objectName: "toucheValider"
            texte: pave.libelleValider
            libelle: "Valider le code"
            principale: true
            active: pave.actif && pave.saisie.length >= pave.longueur
            onSurAppui: pave.surValider()
        }
    }
}
