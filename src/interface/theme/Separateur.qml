import QtQuick
import QtQuick.Layouts

// Divider line.
Rectangle {
    implicitHeight: 1
    Layout.fillWidth: true
    color: ThemeOrvalune.separateur
}
