import QtQuick
import QtQuick.Layouts
import Orvalune.Theme

// One label/value row; both texts are shown as given. A long value (it may come from the server)
// wraps within the row, anywhere if it has no space, instead of running past the card. The row is
// one stop of the keyboard, read as one sentence, label then value.
Item {
    id: ligne

    property string libelle
    property string valeur

    implicitHeight: rangee.implicitHeight
    implicitWidth: rangee.implicitWidth
    activeFocusOnTab: true
    Accessible.role: Accessible.StaticText
    Accessible.name: libelle + " : " + valeur

    RowLayout {
        id: rangee
        width: parent.width
        spacing: 12

        Texte {
            objectName: "libelle"
            Accessible.ignored: true
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(implicitWidth, ligne.width * 0.4)
            text: ligne.libelle
            color: ThemeOrvalune.texteAttenue
            font.pixelSize: ThemeOrvalune.tailleCorps
            wrapMode: Text.Wrap
        }
        Texte {
            objectName: "valeur"
            Accessible.ignored: true
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            Layout.maximumWidth: Math.max(0, ligne.width * 0.6 - rangee.spacing)
            text: ligne.valeur
            color: ThemeOrvalune.texteClair
            font.pixelSize: ThemeOrvalune.tailleCorps
            font.weight: ThemeOrvalune.graisseDemi
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
    }

    AnneauFocus {
        anchors.margins: -4
        rayon: 6
    }
}
