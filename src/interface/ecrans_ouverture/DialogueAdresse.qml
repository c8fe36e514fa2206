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

    // Both answers on one row at the right; one under the other when a larger text makes the
    // row wider than the dialog.
    footer: GridLayout {
        id: actions
        readonly property bool enLigne:
            boutonCopier.implicitWidth + boutonFermer.implicitWidth + columnSpacing + 12 <= width
        columns: enLigne ? 3 : 1
        columnSpacing: 4
        rowSpacing: 0

        Item {
            visible: actions.enLigne
            Layout.fillWidth: true
        }
        BoutonTexte {
            id: boutonCopier
            objectName: "boutonCopier"
            text: "Copier"
            Layout.alignment: Qt.AlignRight
            Layout.maximumWidth: actions.width - 12
            Layout.rightMargin: actions.enLigne ? 0 : 12
            Layout.bottomMargin: actions.enLigne ? 16 : 0
            onClicked: {
                PressePapiers.copier(dialogue.adresse)
                dialogue.close()
            }
        }
        BoutonTexte {
            id: boutonFermer
            objectName: "boutonFermer"
            text: "Fermer"
            Layout.alignment: Qt.AlignRight
            Layout.maximumWidth: actions.width - 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 16
            onClicked: dialogue.close()
        }
    }
}
