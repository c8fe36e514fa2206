import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvalune.Application
import Orvalune.Theme

// The one window: the dark ORVALUNE theme, the screen of the current opening step, and the
// snack bar, which lies above every screen so that a logout warning stays on view over the
// espace code screen that follows.
ApplicationWindow {
    id: fenetre

    required property ApplicationOrvalune application

    title: "ORVALUNE"
    width: 1100
    height: 720
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    color: ThemeOrvalune.bleuNuit
    font.family: ThemeOrvalune.police
    font.pixelSize: ThemeOrvalune.tailleCorps

    Material.theme: Material.Dark
    Material.primary: ThemeOrvalune.bleuNuit
    Material.accent: ThemeOrvalune.or
    Material.background: ThemeOrvalune.bleuNuit
    Material.foreground: ThemeOrvalune.texteClair

    Racine {
        anchors.fill: parent
        ouverture: fenetre.application.ouverture
        adresseSite: fenetre.application.adresseSite
        hoteSite: fenetre.application.hoteSite
    }

    AnnonceurVocal {
        objectName: "annonceurVocal"
    }

    // Made on its first message: the popup and its shadow are not part of the first frame.
    property var annonce: null

    Connections {
        target: fenetre.application.ouverture
        function onAvertissementDeconnexion(avertissement) {
            if (avertissement === "")
                return
            if (fenetre.annonce === null)
                fenetre.annonce = Qt.createComponent("Annonce.qml").createObject(
                            fenetre.contentItem, {"objectName": "annonce"})
            fenetre.annonce.afficher(avertissement)
        }
    }
}
