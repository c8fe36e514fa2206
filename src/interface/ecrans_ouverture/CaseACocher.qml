import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Orvalune.Theme

// A check box line: the box at the leading side, a label and a dim note under it. Ticked, the
// box is brand gold with a navy tick.
CheckBox {
    id: caseACocher

    property string note

    padding: 6
    spacing: 12
    font.family: ThemeOrvalune.police
    font.pixelSize: 15
    Accessible.name: text
    Accessible.description: note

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

        Ripple {
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            width: 36
            height: 36
            z: -1
            anchor: caseACocher
            pressed: caseACocher.pressed
            active: caseACocher.down || caseACocher.visualFocus || caseACocher.hovered
            color: ThemeOrvalune.teinte(ThemeOrvalune.or, 0.2)
        }
    }

    contentItem: ColumnLayout {
        spacing: 3

        Label {
            text: caseACocher.text
            font: caseACocher.font
            color: ThemeOrvalune.texteClair
            wrapMode: Text.Wrap
            leftPadding: caseACocher.indicator.width + caseACocher.spacing
            Layout.fillWidth: true
        }
        Label {
            visible: caseACocher.note !== ""
            text: caseACocher.note
            font.family: ThemeOrvalune.police
            font.pixelSize: 13
            color: ThemeOrvalune.texteEstompe
            wrapMode: Text.Wrap
            leftPadding: caseACocher.indicator.width + caseACocher.spacing
            Layout.fillWidth: true
        }
    }
}
