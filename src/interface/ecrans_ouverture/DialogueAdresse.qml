import QtQuick
import QtQuick.Layouts
import Orvalune.EcransOuverture
import Orvalune.Theme

// Shows an address so that the user can take it elsewhere: the client never opens a browser.
// "Copier" puts it on the clipboard and closes; "Fermer" only closes.
Dialogue {
    id: dialogue

    property string adresse

    largeurMax: 460
    tailleTitre: ThemeOrvalune.tailleTitreBarre
    title: "Adresse à ouvrir"
    topPadding: 14

    // "Copier" has the keyboard as soon as the dialog shows; Escape closes it.
    onOpened: boutonCopier.forceActiveFocus(Qt.TabFocusReason)

    contentItem: TextEdit {
        objectName: "texteAdresse"
        text: dialogue.adresse
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: ThemeOrvalune.texteClair
        selectionColor: ThemeOrvalune.or
        selectedTextColor: ThemeOrvalune.bleuNuit
        font.pixelSize: ThemeOrvalune.tailleLibelle
        Accessible.role: Accessible.EditableText
        Accessible.name: dialogue.adresse
        Accessible.readOnly: true
    }

    footer: Item {
        implicitHeight: actions.implicitHeight + 16

        RowLayout {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            spacing: 4

            BoutonTexte {
                id: boutonCopier
                objectName: "boutonCopier"
                text: "Copier"
                onClicked: {
                    PressePapiers.copier(dialogue.adresse)
                    dialogue.close()
                }
            }
            BoutonTexte {
                objectName: "boutonFermer"
                text: "Fermer"
                onClicked: dialogue.close()
            }
        }
    }
}
