import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A column of controls in the middle of the space it is given, never wider than `largeurMax`,
// that scrolls as a whole when the space is too short for it. The control that takes the focus
// from the keyboard is scrolled into view, so that Tab never lands on a button off screen.
Flickable {
    id: defilement

    property real largeurMax: ThemeOrvalune.largeurMaxColonne
    property real margeCotes: 22
    property real margeHautBas: 26
    readonly property alias colonne: colonne
    default property alias contenu: colonne.data

    // Scrolls just enough for `element` to show whole, with a little room around it; does
    // nothing for an item outside the column.
    function montrer(element) {
        const chaine = []
        let ancetre = element ? element.parent : null
        while (ancetre && ancetre !== colonne) {
            chaine.unshift(ancetre)
            ancetre = ancetre.parent
        }
        if (!ancetre)
            return
        // A layout places its items when the window is next polished; the focus may move before
        // that (a screen that gives it at its creation), and positions must be final to be read.
        colonne.ensurePolished()
        for (const item of chaine)
            item.ensurePolished()
        const haut = element.mapToItem(contentItem, 0, 0).y - 12
        const bas = haut + element.height + 24
        if (haut < contentY)
            contentY = Math.max(0, haut)
        else if (bas > contentY + height)
            contentY = Math.min(contentHeight - height, bas - height)
    }

    // A screen may give the focus as it is built, before this frame listens; and texts that wrap
    // only once the column has its width push the controls down after they were placed. Each
    // time, the control that holds the focus is shown again once things have settled.
    Component.onCompleted: plusTard.restart()
    onContentHeightChanged: plusTard.restart()

    contentWidth: width
    contentHeight: Math.max(height, colonne.implicitHeight + 2 * margeHautBas)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: colonne
        width: Math.min(defilement.largeurMax, defilement.width - 2 * defilement.margeCotes)
        x: (defilement.width - width) / 2
        y: Math.max(defilement.margeHautBas, (defilement.height - implicitHeight) / 2)
        spacing: 0
    }

    // A child, rather than Qt.callLater: it goes away with the frame, so it never fires after.
    Timer {
        id: plusTard
        interval: 0
        onTriggered: defilement.montrer(defilement.Window.activeFocusItem)
    }

    Connections {
        target: defilement.Window.window
        function onActiveFocusItemChanged() {
            defilement.montrer(defilement.Window.activeFocusItem)
        }
    }
}
