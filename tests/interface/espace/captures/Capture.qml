import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvalune.EcranEspace
import Orvalune.Theme

// The connected espace in a window dressed as the application's own.
ApplicationWindow {
    id: fenetre

    required property var ouverture
    readonly property alias espace: espace

    visible: true
    color: ThemeOrvalune.bleuNuit
    font.family: ThemeOrvalune.police
    font.pixelSize: ThemeOrvalune.tailleCorps
    Material.theme: Material.Dark
    Material.primary: ThemeOrvalune.bleuNuit
    Material.accent: ThemeOrvalune.or
    Material.background: ThemeOrvalune.bleuNuit
    Material.foreground: ThemeOrvalune.texteClair

    EspaceConnecte {
        id: espace
        objectName: "espace"
        anchors.fill: parent
        ouverture: fenetre.ouverture
    }
}
