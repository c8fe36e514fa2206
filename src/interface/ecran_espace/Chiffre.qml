import QtQuick
import Orvalune.Theme
import Orvalune.EcranEspace

// One amount of the dashboard; with a variation (a fraction), its colour and a "+x.xx %" line
// carry the variation's sign.
Cadre {
    id: chiffre

    property string libelle
    property real valeur
    property string devise
    // A fraction; only shown, and only colours the amount, with `avecVariation`.
    property bool avecVariation: false
    property real variation

    readonly property int sens: Format.sens(avecVariation, variation)
    readonly property color couleurSens: sens === Affichage.Gain ? ThemeOrvalune.vertGain
                                         : sens === Affichage.Perte ? ThemeOrvalune.rougeErreur
                                                                    : ThemeOrvalune.texteClair

    lecture: libelle + " : " + Format.montant(devise, valeur)
             + (avecVariation ? ", " + Format.ligneVariation(variation) : "")

    Texte {
        Accessible.ignored: true
        width: parent.width
        text: chiffre.libelle
        color: ThemeOrvalune.texteAttenue
        font.pixelSize: ThemeOrvalune.tailleNote
        wrapMode: Text.Wrap
    }
    Texte {
        Accessible.ignored: true
        objectName: "montant"
        width: parent.width
        text: Format.montant(chiffre.devise, chiffre.valeur)
        color: chiffre.couleurSens
        font.pixelSize: ThemeOrvalune.tailleTitreCarte
        font.bold: true
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 11
    }
    Texte {
        Accessible.ignored: true
        objectName: "variation"
        visible: chiffre.avecVariation
        text: chiffre.avecVariation ? Format.ligneVariation(chiffre.variation) : ""
        color: chiffre.couleurSens
        font.pixelSize: ThemeOrvalune.tailleLegende
    }
}
