import QtQuick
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

    lecture: Format.phrase([position.titre, position.detail, Format.montant(devise, position.valeur),
                            avecPlusValue ? Format.montant(devise, position.plusValueLatente) : ""])

    RowLayout {
        width: parent.width
        spacing: 12

        // The name gives way first: it elides, while the figures keep every digit and wrap
        // when even the whole card is too narrow for them.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 2
            Texte {
                Accessible.ignored: true
                objectName: "titre"
                Layout.fillWidth: true
                text: ligne.position.titre
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleLibelle
                font.weight: ThemeOrvalune.graisseDemi
                elide: Text.ElideRight
            }
            Texte {
                Accessible.ignored: true
                objectName: "detail"
                Layout.fillWidth: true
                text: ligne.position.detail
                color: ThemeOrvalune.texteAttenue
                font.pixelSize: ThemeOrvalune.tailleLegende
                elide: Text.ElideRight
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            Layout.maximumWidth: ligne.availableWidth
            spacing: 2
            Texte {
                Accessible.ignored: true
                objectName: "valeur"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: ligne.availableWidth
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WrapAnywhere
                text: Format.montant(ligne.devise, ligne.position.valeur)
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleLibelle
                font.bold: true
            }
            Texte {
                Accessible.ignored: true
                objectName: "plusValue"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: ligne.availableWidth
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WrapAnywhere
                visible: ligne.avecPlusValue
                text: ligne.avecPlusValue ? Format.montant(ligne.devise,
                                                           ligne.position.plusValueLatente) : ""
                color: Format.sens(ligne.avecPlusValue, ligne.position.plusValueLatente)
                       === Affichage.Gain ? ThemeOrvalune.vertGain : ThemeOrvalune.rougeErreur
                font.pixelSize: ThemeOrvalune.tailleLegende
            }
        }
    }
}
