import QtQuick
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace

// One instrument of the market: a row of ModeleInstruments.
LigneChiffree {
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
    texteTitre.objectName: "nom"
    texteTitre.text: ligne.nom
    texteDetail.objectName: "detail"
    texteDetail.text: ligne.detail
    texteChiffre.objectName: "prix"
    texteChiffre.text: ligne.prix

    Row {
        Layout.alignment: Qt.AlignRight
        visible: ligne.aVariation
        spacing: 2
        Icone {
            objectName: "sens"
            anchors.verticalCenter: parent.verticalCenter
            nom: ligne.sens > 0 ? "hausse" : ligne.sens < 0 ? "baisse" : "stable"
            taille: ThemeOrvalune.selonTexte(16)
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
