import QtQuick
import Orvalune.Theme

// A page taller than the space it is given, that the keyboard reads whole: the control holding
// the focus is scrolled into view while the keyboard leads (a pointer user has placed the view
// as they want it), and the keys move the focus through the page's focusable items, scrolling
// with it: Down and Up to the next or the previous one, Page Down and Page Up by a screen, Home
// and End to the first and the last.
Flickable {
    id: page

    // Room kept between the focused item and the page's edges.
    property real marge: 12

    // Scrolls just enough for `element` to show whole, with a little room around it; does
    // nothing for an item outside the page.
    function montrer(element) {
        if (!contient(element))
            return
        // Positions must be final to be read: a layout places its items only when the window
        // is next polished, and the focus may move before that.
        for (let ancetre = element; ancetre && ancetre !== contentItem; ancetre = ancetre.parent)
            ancetre.ensurePolished()
        const haut = element.mapToItem(contentItem, 0, 0).y - marge
        const bas = haut + element.height + 2 * marge
        if (haut < contentY)
            contentY = Math.max(0, haut)
        else if (bas > contentY + height)
            contentY = Math.max(0, Math.min(contentHeight - height, bas - height))
    }

    function contient(element) {
        for (let ancetre = element ? element.parent : null; ancetre; ancetre = ancetre.parent) {
            if (ancetre === contentItem)
                return true
        }
        return false
    }

    // The page's items that Tab reaches, in Tab's order.
    function focalisables() {
        const liste = []
        let element = page.nextItemInFocusChain(true)
        // Linter fault, listed in .qmllint.ini: the empty array literal taken for a void*.
        while (element && contient(element) && liste.indexOf(element) < 0) { // qmllint disable type
            liste.push(element)
            element = element.nextItemInFocusChain(true)
        }
        return liste
    }

    function hautDe(element) {
        return element.mapToItem(contentItem, 0, 0).y
    }

    // Gives the focus to the first item that starts at or below `y` (the last one else), once
    // the view shows from `y`.
    function allerVers(y) {
        const liste = focalisables()
        if (liste.length === 0)
            return false
        contentY = Math.max(0, Math.min(y, contentHeight - height))
        let cible = liste[liste.length - 1]
        for (const element of liste) {
            if (hautDe(element) >= contentY - 1) {
                cible = element
                break
            }
        }
        cible.forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    // The first or the last focusable item, and the page scrolled to that end.
    function auBout(fin) {
        const liste = focalisables()
        if (liste.length === 0)
            return false
        contentY = fin ? Math.max(0, contentHeight - height) : 0
        liste[fin ? liste.length - 1 : 0].forceActiveFocus(fin ? Qt.BacktabFocusReason
                                                               : Qt.TabFocusReason)
        return true
    }

    function voisin(pas) {
        const liste = focalisables()
        const ici = liste.indexOf(Window.activeFocusItem)
        const la = ici < 0 ? (pas > 0 ? 0 : liste.length - 1) : ici + pas
        if (la < 0 || la >= liste.length)
            return ici >= 0
        liste[la].forceActiveFocus(pas > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return true
    }

    Keys.onPressed: (evenement) => {
        if (evenement.modifiers !== Qt.NoModifier)
            return
        const pas = Math.max(height - 48, height / 2)
        switch (evenement.key) {
        case Qt.Key_Down:
            evenement.accepted = voisin(1)
            break
        case Qt.Key_Up:
            evenement.accepted = voisin(-1)
            break
        case Qt.Key_PageDown:
            evenement.accepted = allerVers(contentY + pas)
            break
        case Qt.Key_PageUp:
            evenement.accepted = allerVers(contentY - pas)
            break
        case Qt.Key_Home:
            evenement.accepted = auBout(false)
            break
        case Qt.Key_End:
            evenement.accepted = auBout(true)
            break
        }
    }

    contentWidth: width
    boundsBehavior: Flickable.StopAtBounds

    // A screen may give the focus as it is built, before this page listens; and texts that wrap
    // only once the page has its width push the items down after they were placed. Each time,
    // the item that holds the focus is shown again once things have settled.
    Component.onCompleted: plusTard.restart()
    onContentHeightChanged: plusTard.restart()
    onHeightChanged: plusTard.restart()

    // A child, rather than Qt.callLater: it goes away with the page, so it never fires after.
    Timer {
        id: plusTard
        interval: 0
        onTriggered: {
            if (ModeClavier.actif)
                page.montrer(page.Window.activeFocusItem)
        }
    }

    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            if (ModeClavier.actif)
                page.montrer(page.Window.activeFocusItem)
        }
    }

    Connections {
        target: ModeClavier
        function onActifChange() {
            if (ModeClavier.actif)
                page.montrer(page.Window.activeFocusItem)
        }
    }
}
