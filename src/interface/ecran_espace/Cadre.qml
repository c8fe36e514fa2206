import QtQuick
import Orvalune.Theme

// A card of the espace whose content is stacked vertically.
Carte {
    id: cadre

    default property alias contenu: colonne.data
    property alias espacement: colonne.spacing
    property real marge: 14

    padding: marge

    Column {
        id: colonne
        width: cadre.availableWidth
        spacing: 4
    }
}
