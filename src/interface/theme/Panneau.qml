import QtQuick
import QtQuick.Controls

// Panel: card surface, flat, a 1-pixel gold hairline border, corner radius 16, no outer margin.
Pane {
    id: panneau

    property color couleurFond: ThemeOrvalune.surfaceCarte
    property color couleurBord: ThemeOrvalune.filetOr
    property int rayon: ThemeOrvalune.rayonCarte

    padding: 16

    background: Rectangle {
        color: panneau.couleurFond
        radius: panneau.rayon
        border.width: 1
        border.color: panneau.couleurBord
    }
}
