import QtQuick
import QtQuick.Layouts
import Orvalune.Theme

// One right of the member: granted (green check) or not (dim minus), with an optional note.
Item {
    id: ligne

    property string libelle
    property bool accorde
    property string note

    implicitHeight: rangee.implicitHeight
    implicitWidth: rangee.implicitWidth
    // One stop of the keyboard, read as one sentence: the mark beside the right says whether it
    // is granted.
    activeFocusOnTab: true
    Accessible.role: Accessible.StaticText
    Accessible.name: libelle + (accorde ? " : oui" : " : non")
    Accessible.description: note

    AnneauFocus {
        anchors.margins: -4
        rayon: 6
    }

    RowLayout {
        id: rangee
        width: parent.width
        spacing: 12

        Icone {
            objectName: "icone"
            Layout.alignment: Qt.AlignTop
            nom: ligne.accorde ? "accorde" : "refuse"
            epaisseur: 1.8
            taille: ThemeOrvalune.selonTexte(22)
            couleur: ligne.accorde ? ThemeOrvalune.vertGain : ThemeOrvalune.texteEstompe
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Texte {
                Layout.fillWidth: true
                Accessible.ignored: true
                text: ligne.libelle
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleLibelle
                wrapMode: Text.Wrap
            }
            Texte {
                objectName: "note"
                Layout.fillWidth: true
                visible: ligne.note.length > 0
                Accessible.ignored: true
                text: ligne.note
                color: ThemeOrvalune.texteEstompe
                font.pixelSize: ThemeOrvalune.tailleLegende
                wrapMode: Text.Wrap
            }
        }
    }
}
