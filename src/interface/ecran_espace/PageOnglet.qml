import QtQuick
import QtQuick.Controls
import Orvalune.EcranEspace

// A tab with an answer of its own: a progress indicator while its first answer is awaited, what
// the missing answer means when there is none, and its content once it is held.
Item {
    id: page

    // An Affichage.Vue, chosen by the espace's state.
    property int vue: Affichage.Attente
    // Why the tab is empty, said when its answer is missing.
    property alias explication: vide.explication
    // The empty view offers to try again.
    property alias avecReessai: vide.avecReessai
    // What the tab shows, built once its answer is held and kept on screen during a reload. A
    // page may instead hold its content itself, shown while `vue` is Affichage.Contenu.
    property Component contenu

    signal reessayer

    BusyIndicator {
        objectName: "attente"
        anchors.centerIn: parent
        visible: page.vue === Affichage.Attente
        running: visible
    }

    Vide {
        id: vide
        objectName: "vide"
        anchors.fill: parent
        visible: page.vue === Affichage.Vide
        onReessayer: page.reessayer()
    }

    Loader {
        anchors.fill: parent
        active: page.vue === Affichage.Contenu
        sourceComponent: page.contenu
    }
}
