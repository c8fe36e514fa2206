import QtQuick

// A title that assistive technology reads as a heading. Qt 6.4 gives every text item the role of
// static text whatever `Accessible.role` says, while a plain item keeps the role it is given: the
// heading is this item, and its text is left out so that it is read once. Style the text
// through `etiquette`.
Item {
    id: titre

    property alias text: etiquette.text
    readonly property alias etiquette: etiquette

    implicitWidth: etiquette.implicitWidth
    implicitHeight: etiquette.implicitHeight
    Accessible.role: Accessible.Heading
    Accessible.name: text

    Texte {
        id: etiquette
        width: parent.width
        Accessible.ignored: true
    }
}
