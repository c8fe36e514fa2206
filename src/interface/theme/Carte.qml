import QtQuick
import QtQuick.Controls

// Card: card surface, flat, a 1-pixel gold hairline border, corner radius 16, no outer margin.
Pane {
    id: carte

    property color couleurFond: ThemeOrvalune.surfaceCarte
    property color couleurBord: ThemeOrvalune.filetOr
    property int rayon: ThemeOrvalune.rayonCarte

    padding: 16

    background: Rectangle {
        color: carte.couleurFond
        radius: carte.rayon
        border.width: 1
        border.color: carte.couleurBord
    }
}
