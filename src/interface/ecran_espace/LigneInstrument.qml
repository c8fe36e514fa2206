import QtQuick
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace

// One instrument of the market: a row of ModeleInstruments.
Cadre {
    id: ligne

    // Filled from the model's roles of the same names.
    required property string nom
    required property string detail
    required property string prix
    required property bool aVariation
    required property string variation
    // 1 rising, 0 flat, -1 falling.
    required property int sens

    readonly property color couleurSens: sens > 0 ? ThemeOrvalune.vertGain
                                         : sens < 0 ? ThemeOrvalune.rougeErreur
                                                    : ThemeOrvalune.texteEstompe

    lecture: Format.phrase([nom, detail, prix, aVariation ? variation : ""])
    marge: 12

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
                objectName: "nom"
                Layout.fillWidth: true
                text: ligne.nom
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleLibelle
                font.weight: ThemeOrvalune.graisseDemi
                elide: Text.ElideRight
            }
            Texte {
                Accessible.ignored: true
                objectName: "detail"
                Layout.fillWidth: true
                text: ligne.detail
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
                objectName: "prix"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: ligne.availableWidth
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WrapAnywhere
                text: ligne.prix
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleLibelle
                font.bold: true
            }
            Row {
                Layout.alignment: Qt.AlignRight
                visible: ligne.aVariation
                spacing: 2
                Icone {
                    objectName: "sens"
                    anchors.verticalCenter: parent.verticalCenter
                    nom: ligne.sens > 0 ? "hausse" : ligne.sens < 0 ? "baisse" : "stable"
                    taille: 16
                    couleur: ligne.couleurSens
                }
                Texte {
                    Accessible.ignored: true
                    objectName: "variation"
                    anchors.verticalCenter: parent.verticalCenter
                    text: ligne.variation
                    color: ligne.couleurSens
                    font.pixelSize: ThemeOrvalune.tailleLegende
                }
            }
        }
    }
}
