import QtQuick
import QtQuick.Layouts
import Orvalune.Theme

// One line of the version table: the label at the left, the value at the right in figures of
// one width, so that version numbers line up.
RowLayout {
    id: ligne

    property string libelle
    property string valeur

    spacing: 12
    Layout.fillWidth: true
    Accessible.role: Accessible.StaticText
    Accessible.name: libelle + " : " + valeur

    // The line carries both texts for assistive technology.
    Texte {
        text: ligne.libelle
        Accessible.ignored: true
        color: ThemeOrvalune.texteEstompe
        font.pixelSize: ThemeOrvalune.tailleNote
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Texte {
        objectName: "valeur"
        Accessible.ignored: true
        text: ligne.valeur
        color: ThemeOrvalune.texteAttenue
        font.pixelSize: ThemeOrvalune.tailleNote
    }
}
