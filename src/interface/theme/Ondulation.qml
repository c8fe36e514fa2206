import QtQuick

// The feedback of a pressable control: a veil of `couleur` over the control's shape, light while
// the pointer hovers or the keyboard's focus is on it, full while it is pressed. It lies inside the
// control's border (`retrait`), so that the focus ring, drawn by that border, stays above it at
// full strength. Plain rectangles rather than Material's Ripple: Qt 6.4's software renderer draws
// that ripple at the window's top left instead of on its control (OpenGL draws it in place;
// tst_acces, ondulationALaPlace), and laid over the ring it dimmed it. No fixing version known.
Rectangle {
    id: ondulation

    property bool presse
    property bool actif
    property real rayon
    property real retrait
    property color couleur

    anchors.fill: parent
    anchors.margins: retrait
    radius: Math.max(0, rayon - retrait)
    color: couleur
    opacity: presse ? 1 : actif ? 0.5 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 150
        }
    }
}
