import QtQuick
import Orvalune.Theme

// A card of the espace whose content is stacked vertically. A card that carries figures is one
// stop of the keyboard and one element for assistive technology, read as `lecture` (its texts
// and figures in one sentence), so that every figure can be reached and heard without a
// pointer; the texts inside are then left out of what assistive technology walks through.
Item {
    id: cadre

    default property alias contenu: colonne.data
    property alias espacement: colonne.spacing
    property real marge: 14
    property string lecture
    readonly property real availableWidth: panneau.availableWidth

    implicitWidth: panneau.implicitWidth
    implicitHeight: panneau.implicitHeight
    activeFocusOnTab: lecture !== ""
    Accessible.role: Accessible.StaticText
    Accessible.name: lecture
    Accessible.ignored: lecture === ""

    Panneau {
        id: panneau
        anchors.fill: parent
        padding: cadre.marge
        Accessible.ignored: true

        Column {
            id: colonne
            width: panneau.availableWidth
            spacing: 4
        }
    }

    AnneauFocus {
        rayon: ThemeOrvalune.rayonCarte - 3
    }
}
