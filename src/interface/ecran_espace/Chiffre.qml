import QtQuick
import QtQuick.Controls
import Orvalune.Theme
import Orvalune.EcranEspace

// One amount of the dashboard; with a variation (a fraction), its colour and a "+x.xx %" line
// carry the variation's sign.
Cadre {
    id: chiffre

    property string libelle
    property real valeur
    property string devise
    // A fraction, or undefined for an amount without variation.
    property var variation

    readonly property bool avecVariation: variation !== undefined && variation !== null
    readonly property color couleurSens: !avecVariation ? ThemeOrvalune.texteClair
                                         : variation >= 0 ? ThemeOrvalune.vertGain
                                                          : ThemeOrvalune.rougeErreur

    Texte {
        width: parent.width
        text: chiffre.libelle
        color: ThemeOrvalune.texteAttenue
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }
    Texte {
        objectName: "montant"
        font.family: ThemeOrvalune.police
        width: parent.width
        text: Format.montant(chiffre.devise, chiffre.valeur)
        color: chiffre.couleurSens
        font.pixelSize: 17
        font.bold: true
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 11
    }
    Texte {
        objectName: "variation"
        visible: chiffre.avecVariation
        text: chiffre.avecVariation ? Format.ligneVariation(chiffre.variation) : ""
        color: chiffre.couleurSens
        font.pixelSize: 12
    }
}
