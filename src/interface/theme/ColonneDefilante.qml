import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A column of controls in the middle of the space it is given, never wider than `largeurMax`,
// that scrolls as a whole when the space is too short for it, and that the keyboard reads whole
// (see PageDefilante).
PageDefilante {
    id: defilement

    property real largeurMax: ThemeOrvalune.largeurMaxColonne
    property real margeCotes: 22
    property real margeHautBas: 26
    readonly property alias colonne: colonne
    default property alias contenu: colonne.data

    contentHeight: Math.max(height, colonne.implicitHeight + 2 * margeHautBas)
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: colonne
        width: Math.min(defilement.largeurMax, defilement.width - 2 * defilement.margeCotes)
        x: (defilement.width - width) / 2
        y: Math.max(defilement.margeHautBas, (defilement.height - implicitHeight) / 2)
        spacing: 0
    }
}
