import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The baseline of start-up: a Qt Quick Controls window in the Material dark style, the client's
// size, and nothing in it.
ApplicationWindow {
    width: 1100
    height: 720
    visible: true
    Material.theme: Material.Dark
}
