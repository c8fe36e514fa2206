import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvalune.Theme

// The application's snack bar: one short message floating at the top of the window, above
// whatever screen is shown. A tap dismisses it.
Popup {
    id: annonce

    property string texte

    function afficher(nouveauTexte) {
        texte = nouveauTexte
        open()
        Annonces.annoncer(nouveauTexte)
        minuterie.restart()
    }

    parent: Overlay.overlay
    width: Math.min(parent ? parent.width - 32 : 400, 560)
    x: parent ? (parent.width - width) / 2 : 0
    // At the top, over the brand mark: the logout warning shows over the espace code screen,
    // whose controls sit below the brand mark at every size, and a bar at the bottom covered the
    // check box or "Continuer" on a phone. Nothing is moved to make room.
    y: 12
    padding: 16
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    Material.elevation: 6

    background: Rectangle {
        color: ThemeOrvalune.fondChamp
        radius: 8
        border.width: 1
        border.color: ThemeOrvalune.filetOr
    }

    // An alert for who looks the window over: a plain item, since Qt 6.4 reads every text item as
    // static text whatever its role says. Screen readers hear it through Annonces as it appears.
    contentItem: Item {
        objectName: "alerteAnnonce"
        implicitWidth: etiquette.implicitWidth
        implicitHeight: etiquette.implicitHeight
        Accessible.role: Accessible.AlertMessage
        Accessible.name: annonce.texte

        Texte {
            id: etiquette
            objectName: "texteAnnonce"
            width: parent.width
            text: annonce.texte
            color: ThemeOrvalune.texteClair
            font.pixelSize: ThemeOrvalune.tailleCorps
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }

        TapHandler {
            onTapped: annonce.close()
        }
    }

    // Long enough to read a sentence of the longest kind the client shows here.
    Timer {
        id: minuterie
        interval: 7000
        onTriggered: annonce.close()
    }
}
