import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import Orvalune.Theme

// One account type to choose: brand gold when chosen, field fill otherwise.
AbstractButton {
    id: puce

    property bool choisie: false

    implicitWidth: libelle.implicitWidth + leftPadding + rightPadding
    implicitHeight: 38
    horizontalPadding: 16
    font.family: ThemeOrvalune.police
    font.pixelSize: 14
    font.weight: Font.DemiBold
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: choisie

    contentItem: Text {
        id: libelle
        text: puce.text
        font: puce.font
        color: puce.choisie ? ThemeOrvalune.bleuNuit : ThemeOrvalune.texteClair
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 8
        color: puce.choisie ? ThemeOrvalune.or : ThemeOrvalune.fondChamp
        border.width: puce.visualFocus ? 2 : 1
        border.color: puce.visualFocus ? ThemeOrvalune.cremeTitre : ThemeOrvalune.bordPuce

        Ripple {
            width: parent.width
            height: parent.height
            clipRadius: 8
            pressed: puce.pressed
            anchor: puce
            active: puce.down || puce.visualFocus || puce.hovered
            color: ThemeOrvalune.teinte(ThemeOrvalune.texteClair, 0.12)
        }
    }
}
