import QtQuick
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace
import Orvalune.Noyau

// One open position (a PositionAffichee).
LigneChiffree {
    id: ligne

    property positionAffichee position
    property string devise

    readonly property bool avecPlusValue: position.aUnePlusValue

    lecture: Format.phrase([position.titre, position.detail, Format.montant(devise, position.valeur),
                            avecPlusValue ? Format.montant(devise, position.plusValueLatente) : ""])
    texteTitre.objectName: "titre"
    texteTitre.text: ligne.position.titre
    texteDetail.objectName: "detail"
    texteDetail.text: ligne.position.detail
    texteChiffre.objectName: "valeur"
    texteChiffre.text: Format.montant(ligne.devise, ligne.position.valeur)

    Texte {
        Accessible.ignored: true
        objectName: "plusValue"
        Layout.alignment: Qt.AlignRight
        Layout.maximumWidth: ligne.availableWidth
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WrapAnywhere
        visible: ligne.avecPlusValue
        text: ligne.avecPlusValue ? Format.montant(ligne.devise, ligne.position.plusValueLatente)
                                  : ""
        color: Format.sens(ligne.avecPlusValue, ligne.position.plusValueLatente)
               === Affichage.Gain ? ThemeOrvalune.vertGain : ThemeOrvalune.rougeErreur
        font.pixelSize: ThemeOrvalune.tailleLegende
    }
}
