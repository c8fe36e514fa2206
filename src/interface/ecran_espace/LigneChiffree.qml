import QtQuick
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace

// A row of a list of the espace: a name over its detail on the left, a figure on the right over
// a second line that the row adds as its child. The name gives way first: it wraps onto more
// lines, while the figures keep every digit and wrap when even the whole card is too narrow
// for them.
Cadre {
    id: ligne

    // The texts, for the row to fill and name: `texteTitre.text`, `texteChiffre.objectName`.
    property alias texteTitre: titre
    property alias texteDetail: detail
    property alias texteChiffre: chiffre
    // Under the figure, right-aligned.
    default property alias secondeLigne: droite.data

    // The figure beside the name while the name's and the detail's longest words fit beside it,
    // under them (still at the right) once a larger text would split a word. Measured on the
    // texts alone, not on the laid-out items, which the choice itself moves.
    readonly property bool chiffreACote: Math.max(motLePlusLong(mesureTitre, titre.text),
                                                  motLePlusLong(mesureDetail, detail.text))
                                         + rangee.columnSpacing
                                         + Math.ceil(mesureChiffre.advanceWidth(chiffre.text))
                                         <= ligne.availableWidth

    function motLePlusLong(mesure, texte) {
        let largeur = 0
        for (const mot of texte.split(/\s+/))
            largeur = Math.max(largeur, mesure.advanceWidth(mot))
        return Math.ceil(largeur)
    }

    FontMetrics {
        id: mesureTitre
        font: titre.font
    }
    FontMetrics {
        id: mesureDetail
        font: detail.font
    }
    FontMetrics {
        id: mesureChiffre
        font: chiffre.font
    }

    GridLayout {
        id: rangee
        width: parent.width
        columns: ligne.chiffreACote ? 2 : 1
        columnSpacing: 12
        rowSpacing: 2

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 2
            Texte {
                id: titre
                Accessible.ignored: true
                Layout.fillWidth: true
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleLibelle
                font.weight: ThemeOrvalune.graisseDemi
                wrapMode: Text.Wrap
            }
            Texte {
                id: detail
                Accessible.ignored: true
                Layout.fillWidth: true
                color: ThemeOrvalune.texteAttenue
                font.pixelSize: ThemeOrvalune.tailleLegende
                wrapMode: Text.Wrap
            }
        }
        ColumnLayout {
            id: droite
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            Layout.maximumWidth: ligne.availableWidth
            spacing: 2
            Texte {
                id: chiffre
                Accessible.ignored: true
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: ligne.availableWidth
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.WrapAnywhere
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleLibelle
                font.bold: true
            }
        }
    }
}
