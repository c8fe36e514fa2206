import QtQuick
import QtQuick.Controls
import Orvalune.Theme
import Orvalune.EcranEspace

// "Marché": the instruments of the last market answer. The list creates rows only for what is on
// screen, so a market of thousands of instruments scrolls as lightly as a short one.
Item {
    id: onglet

    // An Affichage.Vue, chosen by the espace's state.
    property int vue: Affichage.Attente
    property ModeleInstruments instruments

    BusyIndicator {
        objectName: "attente"
        anchors.centerIn: parent
        visible: onglet.vue === Affichage.Attente
        running: visible
    }

    Vide {
        objectName: "vide"
        anchors.fill: parent
        visible: onglet.vue === Affichage.Vide
        explication: "Le marché n’a pas répondu. Les prix viennent du serveur : aucun prix n’est inventé sur l’appareil."
    }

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

        readonly property real largeurColonne: Math.min(width - 32, 720)
        readonly property real marge: (width - largeurColonne) / 2

        header: Texte {
            objectName: "avisMarche"
            x: liste.marge
            width: liste.largeurColonne
            bottomPadding: 8
            text: "Les prix sont ceux du MARCHÉ SIMULÉ. Ils ne recopient aucun cours réel : les vraies valeurs se lisent dans l’Ilvaranne, sur le site."
            color: ThemeOrvalune.texteEstompe
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }

        delegate: LigneInstrument {
            x: liste.marge
            width: liste.largeurColonne
        }
    }
}
