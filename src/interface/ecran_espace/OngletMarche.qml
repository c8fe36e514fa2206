import QtQuick
import QtQuick.Controls
import Orvalune.Theme
import Orvalune.EcranEspace

// "Marché": the instruments of the last market answer. The list creates rows only for what is on
// screen, so a market of thousands of instruments scrolls as lightly as a short one.
PageOnglet {
    id: onglet

    // The espace that places this page: its state (`espace.etat`) is what the page shows.
    property EspaceConnecte espace
    readonly property ModeleInstruments instruments: espace.etat.instruments

    vue: espace.etat.vues[EtatEspaceConnecte.Marche]

    explication: "Le marché n’a pas répondu. Les prix viennent du serveur : aucun prix n’est inventé sur l’appareil."

    ListView {
        id: liste
        objectName: "listeInstruments"
        anchors.fill: parent
        visible: onglet.vue === Affichage.Contenu
        model: onglet.instruments
        clip: true
        spacing: 8
        reuseItems: true
        topMargin: 16
        bottomMargin: 16
        Accessible.name: "Instruments du marché"
        ScrollBar.vertical: ScrollBar {}
        // One stop of the keyboard, as native lists are: the arrows, Page Up and Page Down,
        // Home and End move the current row, which holds the focus (so assistive technology
        // reads it) and which the list keeps in view.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightMoveDuration: 0
        currentIndex: 0

        readonly property int rangeesParPage: Math.max(1, Math.floor(height / 72))

        Keys.onPressed: (evenement) => {
            if (evenement.modifiers !== Qt.NoModifier || count === 0)
                return
            let cible = -1
            switch (evenement.key) {
            case Qt.Key_PageDown:
                cible = Math.min(count - 1, currentIndex + rangeesParPage)
                break
            case Qt.Key_PageUp:
                cible = Math.max(0, currentIndex - rangeesParPage)
                break
            case Qt.Key_Home:
                cible = 0
                break
            case Qt.Key_End:
                cible = count - 1
                break
            default:
                return
            }
            currentIndex = cible
            positionViewAtIndex(cible, ListView.Contain)
            evenement.accepted = true
        }

        readonly property real largeurColonne: Math.min(width - 32,
                                                        ThemeOrvalune.largeurColonneEspace)
        readonly property real marge: (width - largeurColonne) / 2

        header: Texte {
            objectName: "avisMarche"
            x: liste.marge
            width: liste.largeurColonne
            bottomPadding: 8
            text: "Les prix sont ceux du MARCHÉ SIMULÉ. Ils ne recopient aucun cours réel : les vraies valeurs se lisent dans l’Ilvaranne, sur le site."
            color: ThemeOrvalune.texteEstompe
            font.pixelSize: ThemeOrvalune.tailleLegende
            wrapMode: Text.Wrap
        }

        delegate: LigneInstrument {
            x: liste.marge
            width: liste.largeurColonne
            // The list is the stop; its current row takes the focus within it.
            activeFocusOnTab: false
        }
    }
}
