import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvalune.Theme

// The application's snack bar: one short message floating at the bottom of the window, above
// whatever screen is shown. A tap dismisses it.
Popup {
    id: annonce

    property string texte

    function afficher(nouveauTexte) {
        texte = nouveauTexte
        open()
        minuterie.restart()
    }

    parent: Overlay.overlay
    width: Math.min(parent ? parent.width - 32 : 400, 560)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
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

    // An alert, so that screen readers say it as it appears: a plain item, since Qt 6.4 reads
    // every text item as static text whatever its role says.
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
