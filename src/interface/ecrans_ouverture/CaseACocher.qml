import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Theme

// A check box line: the box at the leading side, a label and a dim note under it. Ticked, the
// box is brand gold with a navy tick.
CheckBox {
    id: caseACocher

    // The focus ring: only while the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    property string note

    padding: 6
    // A click leaves the keyboard in the code field; Tab still reaches the box.
    focusPolicy: Qt.TabFocus
    spacing: 12
    implicitHeight: Math.max(ThemeOrvalune.cibleTactile,
                             implicitContentHeight + topPadding + bottomPadding)
    font.pixelSize: ThemeOrvalune.tailleLibelle
    Accessible.name: text
    Accessible.description: note

    background: Rectangle {
        radius: 10
        color: "transparent"
        border.width: caseACocher.anneau ? 2 : 0
        border.color: ThemeOrvalune.or
    }

    indicator: Rectangle {
        x: caseACocher.leftPadding
        y: caseACocher.topPadding + 1
        implicitWidth: 20
        implicitHeight: 20
        radius: 4
        color: caseACocher.checked ? ThemeOrvalune.or : "transparent"
        border.width: 2
        border.color: caseACocher.checked ? ThemeOrvalune.or : ThemeOrvalune.texteAttenue

        Icone {
            anchors.centerIn: parent
            visible: caseACocher.checked
            nom: "coche"
            taille: 16
            couleur: ThemeOrvalune.bleuNuit
        }

        Ondulation {
            anchors.fill: undefined
            anchors.centerIn: parent
            width: 36
            height: 36
            z: -1
            rayon: 18
            presse: caseACocher.pressed
            actif: caseACocher.anneau || caseACocher.hovered
            couleur: ThemeOrvalune.teinte(ThemeOrvalune.or, 0.2)
        }
    }

    contentItem: ColumnLayout {
        spacing: 3

        Texte {
            text: caseACocher.text
            // The box carries the label and the note.
            Accessible.ignored: true
            font: caseACocher.font
            color: ThemeOrvalune.texteClair
            wrapMode: Text.Wrap
            leftPadding: caseACocher.indicator.width + caseACocher.spacing
            Layout.fillWidth: true
        }
        Texte {
            visible: caseACocher.note !== ""
            Accessible.ignored: true
            text: caseACocher.note
            font.pixelSize: ThemeOrvalune.tailleNote
            color: ThemeOrvalune.texteEstompe
            wrapMode: Text.Wrap
            leftPadding: caseACocher.indicator.width + caseACocher.spacing
            Layout.fillWidth: true
        }
    }
}
