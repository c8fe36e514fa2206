import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace
import Orvalune.Noyau

// One open position (a PositionAffichee).
Cadre {
    id: ligne

    property positionAffichee position
    property string devise

    readonly property bool avecPlusValue: position.aUnePlusValue

    RowLayout {
        width: parent.width
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Texte {
                objectName: "titre"
                Layout.fillWidth: true
                text: ligne.position.titre
                color: ThemeOrvalune.texteClair
                font.pixelSize: 15
                font.weight: ThemeOrvalune.graisseDemi
                elide: Text.ElideRight
            }
            Texte {
                objectName: "detail"
                Layout.fillWidth: true
                text: ligne.position.detail
                color: ThemeOrvalune.texteAttenue
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            Layout.maximumWidth: ligne.availableWidth / 2
            spacing: 2
            Texte {
                objectName: "valeur"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: ligne.availableWidth / 2
                elide: Text.ElideRight
                text: Format.montant(ligne.devise, ligne.position.valeur)
                color: ThemeOrvalune.texteClair
                font.pixelSize: 15
                font.bold: true
            }
            Texte {
                objectName: "plusValue"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: ligne.availableWidth / 2
                elide: Text.ElideRight
                visible: ligne.avecPlusValue
                text: ligne.avecPlusValue ? Format.montant(ligne.devise,
                                                           ligne.position.plusValueLatente) : ""
                color: Format.sens(ligne.avecPlusValue, ligne.position.plusValueLatente)
                       === Affichage.Gain ? ThemeOrvalune.vertGain : ThemeOrvalune.rougeErreur
                font.pixelSize: 12
            }
        }
    }
}
