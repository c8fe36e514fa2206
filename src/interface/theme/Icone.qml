import QtQuick
import QtQuick.Shapes

// A line icon drawn from vector paths on a 24-unit grid. No icon theme can be counted on, on
// Windows or Android, and vectors stay sharp at every size and pixel density. The icon is
// decoration: the control that holds it carries the accessible name.
Item {
    id: icone

    property string nom
    property color couleur: ThemeOrvalune.texteClair
    property real taille: 24

    readonly property var traces: ({
        "retour": "M19 12H5 M11 6L5 12L11 18",
        "effacer": "M21 5H9L2 12L9 19H21Z M17.5 9.5L12.5 14.5 M12.5 9.5L17.5 14.5",
        "erreur": "M12 3A9 9 0 1 1 11.99 3Z M12 7.5V13 M12 16.5V16.6",
        "ampoule": "M9.5 18.5H14.5 M10.5 21.5H13.5 M9.5 16V14.8C9.5 13.9 8.9 13.3 8.3 12.6A6 6 0 1 1 15.7 12.6C15.1 13.3 14.5 13.9 14.5 14.8V16Z",
        "cadenasOuvert": "M5 11H19V21H5Z M8 11V7.5A4 4 0 0 1 15.6 5.6 M12 15V17",
        "chevron": "M9 5.5L15.5 12L9 18.5",
        "bouclier": "M12 3L19.5 6V11.5C19.5 16.2 16.3 19.6 12 21C7.7 19.6 4.5 16.2 4.5 11.5V6Z",
        "telecharger": "M12 4V15 M7 10.5L12 15.5L17 10.5 M5 20H19",
        "globe": "M12 3A9 9 0 1 1 11.99 3Z M3 12H21 M12 3C14.5 5.5 15.6 8.6 15.6 12C15.6 15.4 14.5 18.5 12 21 M12 3C9.5 5.5 8.4 8.6 8.4 12C8.4 15.4 9.5 18.5 12 21",
        "coche": "M5.5 12.5L10 17L18.5 7.5"
    })

    implicitWidth: taille
    implicitHeight: taille
    Accessible.ignored: true

    // The multisampled layer smooths the edges wherever the renderer does not antialias paths;
    // it is drawn at the item's size times the screen's pixel ratio, so it stays crisp.
    layer.enabled: true
    layer.samples: 4
    layer.smooth: true

    Shape {
        width: 24
        height: 24
        transform: Scale {
            xScale: icone.width / 24
            yScale: icone.height / 24
        }

        ShapePath {
            strokeColor: icone.couleur
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            PathSvg {
                path: icone.traces[icone.nom] ?? ""
            }
        }
    }
}
