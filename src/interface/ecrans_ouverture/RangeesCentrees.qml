import QtQuick

// Lays the delegates out side by side, wrapped onto further lines as needed, each line centred.
// A Flow can only align its lines to one side.
Item {
    id: rangees

    property alias model: repeteur.model
    property alias delegate: repeteur.delegate
    property real espacement: 8
    property real espacementVertical: espacement
    property real hauteurOccupee: 0

    implicitHeight: hauteurOccupee

    // Called at once on every change, so that the choices are in place as soon as they exist.
    function disposer() {
        const elements = []
        for (let i = 0; i < repeteur.count; ++i) {
            if (repeteur.itemAt(i))
                elements.push(repeteur.itemAt(i))
        }
        let y = 0
        let debut = 0
        while (debut < elements.length) {
            let fin = debut
            let largeurLigne = Math.min(elements[debut].implicitWidth, width)
            while (fin + 1 < elements.length
                   && largeurLigne + espacement + elements[fin + 1].implicitWidth <= width) {
                ++fin
                largeurLigne += espacement + elements[fin].implicitWidth
            }
            let x = (width - largeurLigne) / 2
            let hauteurLigne = 0
            for (let i = debut; i <= fin; ++i) {
                const element = elements[i]
                element.width = Math.min(element.implicitWidth, width)
                element.height = element.implicitHeight
                element.x = x
                element.y = y
                x += element.width + espacement
                hauteurLigne = Math.max(hauteurLigne, element.height)
            }
            y += hauteurLigne + espacementVertical
            debut = fin + 1
        }
        hauteurOccupee = elements.length > 0 ? y - espacementVertical : 0
    }

    onWidthChanged: disposer()

    Repeater {
        id: repeteur
        onItemAdded: (index, element) => {
            element.implicitWidthChanged.connect(rangees.disposer)
            element.implicitHeightChanged.connect(rangees.disposer)
            rangees.disposer()
        }
        onItemRemoved: rangees.disposer()
    }
}
