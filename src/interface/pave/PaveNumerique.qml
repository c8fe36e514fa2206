import QtQuick
import QtQuick.Layouts
import Orvalune.Pave
import Orvalune.Theme

// The on-screen numeric keypad, the dots of the code above it. It keeps no digits: its owner
// stores what `surSaisie` reports and gives it back in `saisie`. Digits come only from its keys:
// the physical keyboard types nothing here (a screen reader would echo each digit aloud). The
// keys are reached by Tab and by the arrows, and act on Space or Enter. The keypad never
// submits by itself.
ColumnLayout {
    id: pave

    property int longueur: 4
    property string saisie
    property bool actif: true
    property string libelleValider: "OK"

    signal surSaisie(string saisie)
    signal surValider()

    // The keys by name, in their rows as shown, for the arrows.
    readonly property var grille: [["touche1", "touche2", "touche3"],
                                   ["touche4", "touche5", "touche6"],
                                   ["touche7", "touche8", "touche9"],
                                   ["toucheEffacer", "touche0", "toucheValider"]]
    property var touches: ({})

    spacing: 10
    activeFocusOnTab: true
    // Where the screen puts the keyboard, and where a key that stops acting hands it back: a
    // place assistive technology can name.
    Accessible.role: Accessible.Grouping
    Accessible.name: "Code personnel"

    // From the keypad itself, an arrow enters the keys.
    Keys.onPressed: (evenement) => {
        if (evenement.key === Qt.Key_Left || evenement.key === Qt.Key_Right
                || evenement.key === Qt.Key_Up || evenement.key === Qt.Key_Down) {
            evenement.accepted = true
            pave.touches["touche1"].forceActiveFocus(Qt.TabFocusReason)
        }
    }

    // Moves the focus from the key `nom` by `dx` columns and `dy` rows, over keys that do
    // nothing; stays put at an edge.
    function deplacer(nom, dx, dy) {
        for (let ligne = 0; ligne < grille.length; ++ligne) {
            const colonne = grille[ligne].indexOf(nom)
            if (colonne < 0)
                continue
            let l = ligne + dy
            let c = colonne + dx
            while (l >= 0 && l < grille.length && c >= 0 && c < grille[l].length) {
                const touche = touches[grille[l][c]]
                if (touche && touche.enabled) {
                    touche.forceActiveFocus(Qt.TabFocusReason)
                    return
                }
                l += dy
                c += dx
            }
            return
        }
    }

    QtObject {
        id: prive

        function ajouter(chiffre) {
            if (!pave.actif || pave.saisie.length >= pave.longueur)
                return
            pave.surSaisie(pave.saisie + chiffre)
            RetourHaptique.selection()
            Annonces.annoncer(points.Accessible.name)
        }

        function effacer() {
            if (!pave.actif || pave.saisie.length === 0)
                return
            pave.surSaisie(pave.saisie.slice(0, -1))
            RetourHaptique.selection()
            Annonces.annoncer(points.Accessible.name)
        }
    }

    Item {
        implicitWidth: points.implicitWidth
        implicitHeight: points.implicitHeight
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 14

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
                    id: cleChiffre
                    required property string modelData

                    objectName: "touche" + modelData
                    texte: modelData
                    active: pave.actif
                    onSurAppui: prive.ajouter(modelData)
                    onFocusPerdu: pave.forceActiveFocus()
                    onDeplacer: (dx, dy) => pave.deplacer(objectName, dx, dy)
                    Component.onCompleted: pave.touches[objectName] = cleChiffre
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
            id: cleEffacer
            objectName: "toucheEffacer"
            icone: "effacer"
            libelle: "Effacer le dernier chiffre"
            active: pave.actif && pave.saisie.length > 0
            onSurAppui: prive.effacer()
            onFocusPerdu: pave.forceActiveFocus()
            onDeplacer: (dx, dy) => pave.deplacer(objectName, dx, dy)
            Component.onCompleted: pave.touches[objectName] = cleEffacer
        }
        Touche {
            id: cleZero
            objectName: "touche0"
            texte: "0"
            active: pave.actif
            onSurAppui: prive.ajouter("0")
            onFocusPerdu: pave.forceActiveFocus()
            onDeplacer: (dx, dy) => pave.deplacer(objectName, dx, dy)
            Component.onCompleted: pave.touches[objectName] = cleZero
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
            onDeplacer: (dx, dy) => pave.deplacer(objectName, dx, dy)
            Component.onCompleted: pave.touches[objectName] = toucheValider
        }
    }
}
