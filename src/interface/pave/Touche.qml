import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Orvalune.Theme

// One key of the keypad. An inactive key keeps its label colour, dims its background and
// ignores taps.
AbstractButton {
    id: touche

    // The focus ring: only while the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    property string texte
    property string icone
    property bool active: true
    property bool principale: false
    property string libelle

    signal surAppui()
    // The key held the focus and stopped acting: Qt Quick then leaves the focus nowhere.
    signal focusPerdu()

    onActiveFocusChanged: {
        if (!activeFocus && !enabled)
            focusPerdu()
    }

    readonly property color couleurLibelle: principale ? ThemeOrvalune.bleuNuit
                                                       : ThemeOrvalune.texteClair

    implicitWidth: 74
    implicitHeight: 60
    enabled: active
    // A click leaves the keyboard where it was (on the keypad, where Enter sends the code);
    // Tab still reaches every key.
    focusPolicy: Qt.TabFocus
    font.pixelSize: ThemeOrvalune.tailleTouche
    font.weight: ThemeOrvalune.graisseDemi
    Accessible.role: Accessible.Button
    Accessible.name: libelle !== "" ? libelle : texte
    // This Qt's buttons offer assistive technology a press action that does nothing.
    Accessible.onPressAction: appuyer()
    Keys.onReturnPressed: appuyer()
    Keys.onEnterPressed: appuyer()

    function appuyer() {
        if (enabled)
            clicked()
    }

    onClicked: surAppui()

    contentItem: Item {
        Icone {
            anchors.centerIn: parent
            visible: touche.icone !== ""
            nom: touche.icone
            taille: touche.font.pixelSize
            couleur: touche.couleurLibelle
        }
        Text {
            anchors.centerIn: parent
            visible: touche.icone === ""
            text: touche.texte
            font: touche.font
            color: touche.couleurLibelle
            // The key carries the name.
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        radius: 14
        color: touche.principale ? ThemeOrvalune.or : ThemeOrvalune.fondChamp
        opacity: touche.active ? 1 : 0.35
        border.width: touche.anneau ? 2 : 0
        border.color: touche.principale ? ThemeOrvalune.cremeTitre : ThemeOrvalune.or

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: 14
            pressed: touche.pressed
            anchor: touche
            active: touche.enabled && (touche.down || touche.anneau || touche.hovered)
            color: touche.principale ? ThemeOrvalune.teinte(ThemeOrvalune.bleuNuit, 0.18)
                                     : ThemeOrvalune.teinte(ThemeOrvalune.texteClair, 0.12)
        }
    }
}
