import QtQuick
import QtQuick.Controls
import Orvalune.Theme

// One destination of the bottom tab bar: the outlined icon, or the filled icon in gold on a gold
// indicator when it is the tab shown. A TabButton, because Qt 6.4 exposes a control with the role
// of its C++ type whatever Accessible.role says.
TabButton {
    id: bouton

    // The focus ring (AnneauFocus) is drawn: the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    property string icone
    property bool choisi
    // The bar shows every label or none: a label with a word wider than its tab leaves the icons
    // alone (each button still carries its name for assistive technology).
    property bool avecEtiquette: true
    // The label's every word fits the tab.
    readonly property bool etiquetteEntiere: etiquette.contentWidth <= etiquette.width + 0.5

    checked: choisi
    // One stop of the Tab key for the whole tab list: the tab shown.
    focusPolicy: choisi ? Qt.StrongFocus : Qt.ClickFocus
    implicitWidth: 80
    implicitHeight: Math.max(64, implicitContentHeight + 6)
    padding: 0

    Accessible.name: text
    // Set here too: the control mirrors them only while a screen reader is active.
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.selectable: true
    Accessible.selected: checked

    AnneauFocus {
        anchors.margins: 2
    }

    contentItem: Column {
        spacing: 4
        topPadding: 6

        Rectangle {
            objectName: "indicateur"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 60
            height: 30
            radius: 15
            color: bouton.choisi ? ThemeOrvalune.teinte(ThemeOrvalune.or, 0.22) : "transparent"
            Icone {
                objectName: "icone"
                anchors.centerIn: parent
                nom: bouton.icone
                epaisseur: 1.8
                plein: bouton.choisi
                taille: 22
                couleur: bouton.choisi ? ThemeOrvalune.or : ThemeOrvalune.texteAttenue
            }
        }
        Texte {
            id: etiquette
            width: bouton.width - 8
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bouton.avecEtiquette
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            // The button already says it.
            Accessible.ignored: true
            text: bouton.text
            color: bouton.choisi ? ThemeOrvalune.texteClair : ThemeOrvalune.texteAttenue
            font.pixelSize: ThemeOrvalune.tailleLegende
            font.weight: bouton.choisi ? ThemeOrvalune.graisseDemi : Font.Normal
        }
    }
}
