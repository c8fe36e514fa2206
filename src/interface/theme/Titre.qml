import QtQuick

// A title that assistive technology reads as a heading of level `niveau` (1 for a screen's or a
// dialog's title, 2 for a section; 0 for a title that is no heading, such as the brand name).
// Qt 6.4 gives every text item the role of static text whatever `Accessible.role` says, while a
// plain item keeps the role it is given: the heading is this item, and its text is left out so
// that it is read once. Style the text through `etiquette`.
Item {
    id: titre

    property alias text: etiquette.text
    readonly property alias etiquette: etiquette
    property int niveau: 1

    implicitWidth: etiquette.implicitWidth
    implicitHeight: etiquette.implicitHeight
    Accessible.role: niveau > 0 ? Accessible.Heading : Accessible.StaticText
    Accessible.name: text

    Texte {
        id: etiquette
        width: parent.width
        Accessible.ignored: true
    }
}
