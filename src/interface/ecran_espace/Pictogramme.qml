import QtQuick
import QtQuick.Shapes

// The espace's icons, drawn on a 24-unit grid so that no icon theme is needed. `plein` selects the
// filled form where an icon has one (the selected tab).
Item {
    id: icone

    property string nom
    property bool plein: false
    property color couleur: "white"
    property real taille: 24

    // Decoration: the text or the control beside it says what it means.
    Accessible.ignored: true
    implicitWidth: taille
    implicitHeight: taille
    // The shape renderer draws no smooth edges by itself; the layer is drawn at the icon's size.
    layer.enabled: true
    layer.samples: 4
    layer.smooth: true

    // Each form: `trait`, stroked lines; `aplat`, filled areas (even-odd, so inner shapes cut holes).
    readonly property var formes: ({
        "portefeuille": {
            trait: "M4 7 H18 A2 2 0 0 1 20 9 V18 A2 2 0 0 1 18 20 H6 A2 2 0 0 1 4 18 Z"
                   + " M4 7.5 L15 4 V7 M14.5 11.5 H20 V15.5 H14.5 A2 2 0 0 1 14.5 11.5 Z",
            aplat: "",
            traitPlein: "M5 6.5 L15 3.5 V6.5",
            aplatPlein: "M4 7 H18 A2 2 0 0 1 20 9 V11 H14.5 A2.5 2.5 0 0 0 14.5 16 H20 V18"
                        + " A2 2 0 0 1 18 20 H6 A2 2 0 0 1 4 18 Z"
                        + " M15.5 12.5 A1 1 0 1 0 15.5 14.5 A1 1 0 1 0 15.5 12.5 Z"
        },
        "graphique": {
            trait: "M3.5 3.5 V20.5 H20.5 M7 15.5 L11 11 L14 14 L20 7.5",
            aplat: "",
            traitPlein: "M3.5 3.5 V20.5 H20.5 M7 15.5 L11 11 L14 14 L20 7.5",
            aplatPlein: "M7 15.5 L11 11 L14 14 L20 7.5 V18 H7 Z"
        },
        "carte": {
            trait: "M5 5 H19 A2.5 2.5 0 0 1 21.5 7.5 V16.5 A2.5 2.5 0 0 1 19 19 H5"
                   + " A2.5 2.5 0 0 1 2.5 16.5 V7.5 A2.5 2.5 0 0 1 5 5 Z M2.5 9.5 H21.5 M6 15 H10",
            aplat: "",
            traitPlein: "",
            aplatPlein: "M5 5 H19 A2.5 2.5 0 0 1 21.5 7.5 V16.5 A2.5 2.5 0 0 1 19 19 H5"
                        + " A2.5 2.5 0 0 1 2.5 16.5 V7.5 A2.5 2.5 0 0 1 5 5 Z"
                        + " M2.5 8.5 H21.5 V10.5 H2.5 Z M6 14 H10 V15.5 H6 Z"
        },
        "personne": {
            trait: "M8 8 A4 4 0 1 0 16 8 A4 4 0 1 0 8 8 Z"
                   + " M4.5 20.5 V19.5 A5 5 0 0 1 9.5 14.5 H14.5 A5 5 0 0 1 19.5 19.5 V20.5 Z",
            aplat: "",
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
                   + " M3 3 L21 21",
            aplat: ""
        },
        "sortie": {
            trait: "M10 4 H5.5 A1.5 1.5 0 0 0 4 5.5 V18.5 A1.5 1.5 0 0 0 5.5 20 H10"
                   + " M10 12 H20 M16 8 L20 12 L16 16",
            aplat: ""
        },
        "accorde": {
            trait: "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z M8 12.5 L10.8 15.2 L16.2 9.2",
            aplat: ""
        },
        "refuse": {
            trait: "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z M8 12 H16",
            aplat: ""
        },
        "hausse": { trait: "", aplat: "M12 6 L19.5 17.5 H4.5 Z" },
        "baisse": { trait: "", aplat: "M4.5 6.5 H19.5 L12 18 Z" },
        "stable": { trait: "", aplat: "M5.5 10.75 H18.5 V13.25 H5.5 Z" },
        "erreur": {
            trait: "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z M12 7.5 V12.5",
            aplat: "M11 16.2 A1 1 0 1 0 13 16.2 A1 1 0 1 0 11 16.2 Z"
        },
        "ampoule": {
            trait: "M9 17.5 H15 M10 20.5 H14 M12 3 A6 6 0 0 0 8.5 13.9 V15 H15.5 V13.9"
                   + " A6 6 0 0 0 12 3 Z",
            aplat: ""
        }
    })

    readonly property var forme: formes[nom] || ({ trait: "", aplat: "" })
    readonly property string trait: plein && forme.traitPlein !== undefined ? forme.traitPlein
                                                                           : forme.trait
    readonly property string aplat: plein && forme.aplatPlein !== undefined ? forme.aplatPlein
                                                                           : forme.aplat

    Shape {
        width: 24
        height: 24
        transform: Scale { xScale: icone.taille / 24; yScale: icone.taille / 24 }

        ShapePath {
            strokeColor: icone.trait.length > 0 ? icone.couleur : "transparent"
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icone.trait.length > 0 ? icone.trait : "M0 0" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: icone.aplat.length > 0 ? icone.couleur : "transparent"
            fillRule: ShapePath.OddEvenFill
            PathSvg { path: icone.aplat.length > 0 ? icone.aplat : "M0 0" }
        }
    }
}
