import QtQuick
import QtQuick.Controls
import Orvalune.Theme

// The frame of every dialog: centred over the window and at most `largeurMax` wide, modal
// behind a navy veil, on the card surface with a gold hairline, its title shown as a heading
// (the title also names the dialog for assistive technology).
Dialog {
    id: dialogue

    property real largeurMax: 420
    property int tailleTitre: ThemeOrvalune.tailleTitreDialogue

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : largeurMax, largeurMax)
    modal: true
    padding: 22

    // The dark theme's default dimming is a light veil; keep the navy behind the dialog.
    Overlay.modal: Rectangle {
        color: ThemeOrvalune.teinte(ThemeOrvalune.bleuNuit, 0.7)
    }

    background: Rectangle {
        color: ThemeOrvalune.surfaceCarte
        radius: ThemeOrvalune.rayonCarte
        border.width: 1
        border.color: ThemeOrvalune.filetOr
    }

    header: Titre {
        text: dialogue.title
        etiquette.color: ThemeOrvalune.cremeTitre
        etiquette.font.pixelSize: dialogue.tailleTitre
        etiquette.font.weight: ThemeOrvalune.graisseGras
        etiquette.padding: 22
        etiquette.wrapMode: Text.Wrap
        etiquette.bottomPadding: 0
    }
}
