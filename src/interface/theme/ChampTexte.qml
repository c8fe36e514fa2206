import QtQuick
import QtQuick.Controls.Material.impl
import QtQuick.Templates as T

// Filled text field: field fill, corner radius 10, a 1-pixel gold hairline at rest and a
// 2-pixel brand gold border when focused. The hint stays until something is typed, focused or
// not.
T.TextField {
    id: champ

    // The hint, and the field's name for assistive technology. Not the control's own
    // placeholderText: the control would also give it as its description, read twice.
    property string indice

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, texteIndice.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             texteIndice.implicitHeight + topPadding + bottomPadding)

    padding: 16
    font.pixelSize: ThemeOrvalune.tailleAccent
    color: ThemeOrvalune.texteClair
    opacity: enabled ? 1 : 0.55
    selectionColor: ThemeOrvalune.or
    selectedTextColor: ThemeOrvalune.bleuNuit
    placeholderTextColor: ThemeOrvalune.texteEstompe
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: indice

    cursorDelegate: CursorDelegate {}

    Text {
        id: texteIndice
        objectName: "indiceChamp"
        x: champ.leftPadding
        y: champ.topPadding
        width: champ.width - champ.leftPadding - champ.rightPadding
        height: champ.height - champ.topPadding - champ.bottomPadding
        text: champ.indice
        // The hint is read in the ordinary style, whatever the typed text looks like.
        font.family: champ.font.family
        font.pixelSize: champ.font.pixelSize
        color: champ.placeholderTextColor
        horizontalAlignment: champ.horizontalAlignment
        verticalAlignment: champ.verticalAlignment
        wrapMode: Text.Wrap
        renderType: champ.renderType
        Accessible.ignored: true
        visible: !champ.length && !champ.preeditText
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 52
        radius: ThemeOrvalune.rayonChamp
        color: ThemeOrvalune.fondChamp
        border.width: champ.activeFocus ? 2 : 1
        border.color: champ.activeFocus ? ThemeOrvalune.or : ThemeOrvalune.filetOr
    }
}
