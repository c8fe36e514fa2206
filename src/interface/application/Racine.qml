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

    Loader {
        id: chargeur

        objectName: "ecranCourant"
        anchors.fill: parent
        focus: true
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
