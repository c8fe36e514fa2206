import QtQuick
import Orvalune.Theme

// The ring drawn around a control that holds the focus while the keyboard leads (not after a
// tap or a click, where it would only be noise). A child of the control it rings; the outlined button
// shows its focus on its own border instead.
Rectangle {
    // The control's corner radius; the ring follows it a little outside.
    property real rayon: ThemeOrvalune.rayonBouton

    anchors.fill: parent
    anchors.margins: -3
    z: 10
    visible: parent.activeFocus === true && ModeClavier.actif
    radius: rayon + 3
    color: "transparent"
    border.width: 2
    border.color: ThemeOrvalune.orClair
}
