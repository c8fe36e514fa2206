import QtQuick
import QtQuick.Shapes

// A line icon drawn from vector paths on a 24-unit grid. No icon theme can be counted on, on
// Windows or Android, and vectors stay sharp at every size and pixel density. The icon is
// decoration: the control that holds it, or the text beside it, carries the meaning.
Item {
    id: icone

    property string nom
    property color couleur: ThemeOrvalune.texteClair
    property real taille: 24
    // The espace draws its icons a little finer than the opening screens do.
    property real epaisseur: 2
    // The filled form, where an icon has one (the selected tab).
    property bool plein: false

    // Each form: `trait`, stroked lines; `aplat`, filled areas (even-odd, so inner shapes cut
    // holes); `traitPlein` and `aplatPlein`, the filled form when it differs.
    readonly property var formes: ({
        "retour": { trait: "M19 12H5 M11 6L5 12L11 18" },
        "effacer": { trait: "M21 5H9L2 12L9 19H21Z M17.5 9.5L12.5 14.5 M12.5 9.5L17.5 14.5" },
        "erreur": { trait: "M12 3A9 9 0 1 1 11.99 3Z M12 7.5V13 M12 16.5V16.6" },
        "ampoule": {
            trait: "M9.5 18.5H14.5 M10.5 21.5H13.5 M9.5 16V14.8C9.5 13.9 8.9 13.3 8.3 12.6"
                   + "A6 6 0 1 1 15.7 12.6C15.1 13.3 14.5 13.9 14.5 14.8V16Z"
        },
        "cadenasOuvert": { trait: "M5 11H19V21H5Z M8 11V7.5A4 4 0 0 1 15.6 5.6 M12 15V17" },
        "chevron": { trait: "M9 5.5L15.5 12L9 18.5" },
        "bouclier": {
            trait: "M12 3L19.5 6V11.5C19.5 16.2 16.3 19.6 12 21C7.7 19.6 4.5 16.2 4.5 11.5V6Z"
        },
        "telecharger": { trait: "M12 4V15 M7 10.5L12 15.5L17 10.5 M5 20H19" },
        "globe": {
            trait: "M12 3A9 9 0 1 1 11.99 3Z M3 12H21 M12 3C14.5 5.5 15.6 8.6 15.6 12C15.6 15.4"
                   + " 14.5 18.5 12 21 M12 3C9.5 5.5 8.4 8.6 8.4 12C8.4 15.4 9.5 18.5 12 21"
        },
        "coche": { trait: "M5.5 12.5L10 17L18.5 7.5" },
        "portefeuille": {
            trait: "M4 7 H18 A2 2 0 0 1 20 9 V18 A2 2 0 0 1 18 20 H6 A2 2 0 0 1 4 18 Z"
                   + " M4 7.5 L15 4 V7 M14.5 11.5 H20 V15.5 H14.5 A2 2 0 0 1 14.5 11.5 Z",
            traitPlein: "M5 6.5 L15 3.5 V6.5",
            aplatPlein: "M4 7 H18 A2 2 0 0 1 20 9 V11 H14.5 A2.5 2.5 0 0 0 14.5 16 H20 V18"
                        + " A2 2 0 0 1 18 20 H6 A2 2 0 0 1 4 18 Z"
                        + " M15.5 12.5 A1 1 0 1 0 15.5 14.5 A1 1 0 1 0 15.5 12.5 Z"
        },
        "graphique": {
            trait: "M3.5 3.5 V20.5 H20.5 M7 15.5 L11 11 L14 14 L20 7.5",
            aplatPlein: "M7 15.5 L11 11 L14 14 L20 7.5 V18 H7 Z"
        },
        "carte": {
            trait: "M5 5 H19 A2.5 2.5 0 0 1 21.5 7.5 V16.5 A2.5 2.5 0 0 1 19 19 H5"
                   + " A2.5 2.5 0 0 1 2.5 16.5 V7.5 A2.5 2.5 0 0 1 5 5 Z M2.5 9.5 H21.5 M6 15 H10",
            traitPlein: "",
            aplatPlein: "M5 5 H19 A2.5 2.5 0 0 1 21.5 7.5 V16.5 A2.5 2.5 0 0 1 19 19 H5"
                        + " A2.5 2.5 0 0 1 2.5 16.5 V7.5 A2.5 2.5 0 0 1 5 5 Z"
                        + " M2.5 8.5 H21.5 V10.5 H2.5 Z M6 14 H10 V15.5 H6 Z"
        },
        "personne": {
            trait: "M8 8 A4 4 0 1 0 16 8 A4 4 0 1 0 8 8 Z"
                   + " M4.5 20.5 V19.5 A5 5 0 0 1 9.5 14.5 H14.5 A5 5 0 0 1 19.5 19.5 V20.5 Z",
            traitPlein: "",
            aplatPlein: "M7.5 8 A4.5 4.5 0 1 0 16.5 8 A4.5 4.5 0 1 0 7.5 8 Z"
                        + " M4 21 V19.5 A5.5 5.5 0 0 1 9.5 14 H14.5 A5.5 5.5 0 0 1 20 19.5 V21 Z"
        },
        "actualiser": {
            trait: "M19.5 12 A7.5 7.5 0 1 1 17.3 6.7",
            aplat: "M20.5 3.5 V9.5 H14.5 Z"
        },
        "nuageBarre": {
            trait: "M7 18.5 H17 A3.8 3.8 0 0 0 17.6 10.9 A6 6 0 0 0 6.3 9.8 A4.4 4.4 0 0 0 7 18.5 Z"
                   + " M3 3 L21 21"
        },
        "sortie": {
            trait: "M10 4 H5.5 A1.5 1.5 0 0 0 4 5.5 V18.5 A1.5 1.5 0 0 0 5.5 20 H10"
                   + " M10 12 H20 M16 8 L20 12 L16 16"
        },
        "accorde": {
            trait: "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z M8 12.5 L10.8 15.2 L16.2 9.2"
        },
        "refuse": { trait: "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z M8 12 H16" },
        "hausse": { aplat: "M12 6 L19.5 17.5 H4.5 Z" },
        "baisse": { aplat: "M4.5 6.5 H19.5 L12 18 Z" },
        "stable": { aplat: "M5.5 10.75 H18.5 V13.25 H5.5 Z" }
    })

    readonly property var forme: formes[nom] ?? ({})
    readonly property string trait: (plein ? forme.traitPlein : undefined) ?? forme.trait ?? ""
    readonly property string aplat: (plein ? forme.aplatPlein : undefined) ?? forme.aplat ?? ""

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
            strokeColor: icone.trait.length > 0 ? icone.couleur : "transparent"
            strokeWidth: icone.epaisseur
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin

            PathSvg {
                path: icone.trait.length > 0 ? icone.trait : "M0 0"
            }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: icone.aplat.length > 0 ? icone.couleur : "transparent"
            fillRule: ShapePath.OddEvenFill

            PathSvg {
                path: icone.aplat.length > 0 ? icone.aplat : "M0 0"
            }
        }
    }
}
