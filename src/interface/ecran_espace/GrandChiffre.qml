import QtQuick
import Orvalune.Theme
import Orvalune.EcranEspace

// The headline amount of the dashboard.
Cadre {
    id: chiffre

    property string libelle
    property real valeur
    property string devise

    lecture: libelle + " : " + Format.montant(devise, valeur)
    marge: 18
    espacement: 6

    Texte {
        Accessible.ignored: true
        text: chiffre.libelle.toUpperCase()
        color: ThemeOrvalune.texteEstompe
        font.pixelSize: ThemeOrvalune.tailleLegende
        font.letterSpacing: 1.5
    }
    Texte {
        Accessible.ignored: true
        objectName: "montant"
        width: parent.width
        text: Format.montant(chiffre.devise, chiffre.valeur)
        color: ThemeOrvalune.cremeTitre
        font.pixelSize: ThemeOrvalune.tailleGrandChiffre
        font.weight: ThemeOrvalune.graisseExtra
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 18
    }
}
