import QtQuick
import QtQuick.Controls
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
    // An arrow key: the keypad moves the focus to the next key that way.
    signal deplacer(int dx, int dy)

    onActiveFocusChanged: {
        if (!activeFocus && !enabled)
            focusPerdu()
    }

    readonly property color couleurLibelle: principale ? ThemeOrvalune.bleuNuit
                                                       : ThemeOrvalune.texteClair

    // Drawn 74 by 60; a larger text makes the key taller to hold its digit, in the same
    // proportions.
    implicitHeight: Math.max(60, Math.ceil(metriques.height) + 4)
    implicitWidth: Math.round(implicitHeight * 74 / 60)
    enabled: active
    // A click leaves the keyboard where it was; Tab and the arrows reach every key.
    focusPolicy: Qt.TabFocus
    font.pixelSize: ThemeOrvalune.tailleTouche
    font.weight: ThemeOrvalune.graisseDemi
    Accessible.role: Accessible.Button
    Accessible.name: libelle !== "" ? libelle : texte
    Keys.onLeftPressed: deplacer(-1, 0)
    Keys.onRightPressed: deplacer(1, 0)
    Keys.onUpPressed: deplacer(0, -1)
    Keys.onDownPressed: deplacer(0, 1)

    onClicked: surAppui()

    FontMetrics {
        id: metriques
        font: touche.font
    }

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

        Ondulation {
            rayon: 14
            retrait: touche.anneau ? 2 : 0
            presse: touche.pressed
            actif: touche.enabled && (touche.anneau || touche.hovered)
            couleur: touche.principale ? ThemeOrvalune.teinte(ThemeOrvalune.bleuNuit, 0.18)
                                       : ThemeOrvalune.teinte(ThemeOrvalune.texteClair, 0.12)
        }
    }
}
