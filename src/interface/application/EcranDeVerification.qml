import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Theme

// Shown while the server's version policy is checked: the brand mark, a small progress ring
// and one line. Nothing to act on.
Item {
    objectName: "ecranDeVerification"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(ThemeOrvalune.largeurMaxColonne, parent.width - 44)
        spacing: 0

        Marque {
            Layout.fillWidth: true
        }
        BusyIndicator {
            running: true
            // The line under it says what is going on.
            Accessible.ignored: true
            implicitWidth: 28
            implicitHeight: 28
            padding: 0
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 28
        }
        Texte {
            text: "Vérification de la version…"
            color: ThemeOrvalune.texteAttenue
            font.pixelSize: ThemeOrvalune.tailleCorps
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.name: text
            Layout.fillWidth: true
            Layout.topMargin: 14
        }
    }
}
