import QtQuick
import Orvalune.Application
import Orvalune.Noyau
import Orvalune.Theme

// Shows the one screen of the current opening step. The loader replaces the screen only when
// the step changes, so a screen keeps what the user typed or chose through every other change
// of the state, and a new step starts on a fresh screen.
//
// Only the verification screen is part of the first frame: every later step's screen lives in
// its own file, compiled when the step is reached. While a step waits for the server, the
// screen of the step that usually follows is compiled in the background, so that the answer
// rarely waits for it.
Item {
    id: racine
    objectName: "racine"

    // While the controller waits for the server, assistive technology hears the screens busy.
    Accessible.role: Accessible.Pane
    Acces.occupe: racine.ouverture.chargement

    required property Ouverture ouverture
    property string adresseSite
    property string hoteSite

    // Each step's screen, and the one that most often follows, come from EcransEtapes.
    readonly property string ecran: EcransEtapes.ecran(racine.ouverture.etape)
    readonly property string prochain: EcransEtapes.ecranSuivant(racine.ouverture.etape)
    // The next step's screen, compiled ahead; held so that it stays compiled until used.
    property Component preparation: null
    property string prepare: ""

    onEcranChanged: montrer()
    Component.onCompleted: montrer()

    function montrer() {
        if (ecran === "") {
            chargeur.sourceComponent = verification
            return
        }
        // The screen that holds the focus goes: the focus waits on the named status rather than
        // fall, for a moment, to this nameless pane, which a screen reader would read whole.
        if (chargeur.item !== null && chargeur.activeFocus)
            statut.forceActiveFocus()
        const proprietes = {"ouverture": racine.ouverture}
        if (EcransEtapes.montreLeSite(racine.ouverture.etape)) {
            proprietes.adresseSite = racine.adresseSite
            proprietes.hoteSite = racine.hoteSite
        }
        chargeur.setSource(Qt.resolvedUrl(ecran), proprietes)
    }

    function preparer(fichier) {
        if (prepare === fichier)
            return
        if (preparation !== null)
            preparation.destroy()
        preparation = fichier === ""
                ? null : Qt.createComponent(Qt.resolvedUrl(fichier), Component.Asynchronous, racine)
        prepare = fichier
    }

    // While the controller waits for the server, the control that started the request may stop
    // acting and drop the focus, and a screen that goes takes the focus with it; Qt Quick would
    // then leave it on this pane, which a screen reader reads as a nameless panel and then reads
    // whole. The focus waits here, on a named status, until a screen gives it to a control.
    Item {
        id: statut
        objectName: "statutChargement"
        width: 1
        height: 1
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "Chargement en cours"
        Acces.occupe: true
    }

    function recueillirFocus() {
        const fenetre = racine.Window.window
        if (fenetre === null || !racine.ouverture.chargement)
            return
        const focus = fenetre.activeFocusItem
        if (focus === null || focus === fenetre.contentItem || focus === racine
                || focus === chargeur || focus === chargeur.item)
            statut.forceActiveFocus()
    }

    Connections {
        target: racine.Window.window
        enabled: racine.ouverture.chargement
        function onActiveFocusItemChanged() {
            racine.recueillirFocus()
        }
    }

    Loader {
        id: chargeur

        objectName: "ecranCourant"
        anchors.fill: parent
        focus: true
        // A screen that gave the focus to none of its controls as it was built gets it here.
        onLoaded: {
            if (statut.activeFocus)
                chargeur.forceActiveFocus()
        }
    }

    // After a frame, never before the first one.
    Connections {
        target: racine.Window.window
        enabled: racine.ouverture.chargement && racine.prepare !== racine.prochain
        function onFrameSwapped() {
            racine.preparer(racine.prochain)
        }
    }

    Component {
        id: verification

        EcranDeVerification {}
    }
}
