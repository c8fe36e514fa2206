import QtQuick
import QtQuick.Layouts
import Orvalune.Theme

// The frame of the opening screens: an optional back button, the brand mark, the title, an
// optional subtitle and the screen's own controls, stacked in one column that is never wider
// than 520 pixels. The column sits in the middle of the window and scrolls as a whole when the
// window is too short for it.
Item {
    id: coquille

    property string titre
    property string sousTitre
    // A function; without it there is no back button.
    property var surRetour: null
    default property alias contenu: colonneContenu.data

    readonly property int margeCotes: 22
    readonly property int margeHautBas: 26

    // Where the user has arrived, heard once as the screen opens.
    Component.onCompleted: Annonces.annoncerTitre(coquille.titre)

    // Escape, or Android's back key, does what "Retour" does, wherever the focus is.
    Keys.onEscapePressed: (evenement) => coquille.revenirAuClavier(evenement)
    Keys.onBackPressed: (evenement) => coquille.revenirAuClavier(evenement)

    function revenirAuClavier(evenement) {
        evenement.accepted = coquille.surRetour !== null
        if (evenement.accepted)
            coquille.revenir()
    }

    function revenir() {
        // Linter fault, listed in .qmllint.ini: a function held in a var property.
        coquille.surRetour() // qmllint disable type
    }

    ColonneDefilante {
        objectName: "defilementCoquille"
        anchors.fill: parent
        margeCotes: coquille.margeCotes
        margeHautBas: coquille.margeHautBas
        colonne.objectName: "colonneCoquille"

        BoutonTexte {
            objectName: "boutonRetour"
            visible: coquille.surRetour !== null
            text: "Retour"
            nomIcone: "retour"
            leftPadding: 4
            Layout.alignment: Qt.AlignLeft
            Layout.bottomMargin: 6
            onClicked: coquille.revenir()
        }

        Marque {
            Layout.fillWidth: true
        }

        Titre {
            objectName: "titreCoquille"
            text: coquille.titre
            etiquette.color: ThemeOrvalune.cremeTitre
            etiquette.font.pixelSize: ThemeOrvalune.tailleTitreEcran
            etiquette.font.weight: ThemeOrvalune.graisseGras
            etiquette.horizontalAlignment: Text.AlignHCenter
            etiquette.wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 22
        }

        Texte {
            objectName: "sousTitreCoquille"
            visible: coquille.sousTitre !== ""
            text: coquille.sousTitre
            color: ThemeOrvalune.texteAttenue
            font.pixelSize: ThemeOrvalune.tailleLibelle
            lineHeight: 1.15
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.name: text
            Layout.fillWidth: true
            Layout.topMargin: 8
        }

        ColumnLayout {
            id: colonneContenu
            spacing: 0
            Layout.fillWidth: true
            // Otherwise capped at its widest child when none of them fills the width, so that
            // a centred control would sit to the left.
            Layout.maximumWidth: Infinity
            Layout.topMargin: 24
        }
    }
}
