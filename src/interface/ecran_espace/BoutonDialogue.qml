import QtQuick
import QtQuick.Controls
import Orvalune.Theme

// A text button of a dialog of the espace: gold text on nothing, 48 high for a finger. Enter and
// the accessibility Press action (which Qt 6.4 leaves doing nothing) act as a click.
Button {
    id: bouton

    // The focus ring (AnneauFocus) is drawn: the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    property color couleur: ThemeOrvalune.orClair

    function activer() {
        if (enabled)
            clicked()
    }

    Accessible.name: text
    Accessible.onPressAction: activer()
    Keys.onReturnPressed: activer()
    Keys.onEnterPressed: activer()
    flat: true
    implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    topInset: 0
    bottomInset: 0

    contentItem: Texte {
        // The button already says it.
        Accessible.ignored: true
        text: bouton.text
        color: bouton.couleur
        font.pixelSize: ThemeOrvalune.tailleLibelle
        font.weight: ThemeOrvalune.graisseDemi
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    AnneauFocus {}
}
