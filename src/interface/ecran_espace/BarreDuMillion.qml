import QtQuick
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace

// The progress toward the capital target. `fraction` is already limited to 0..1.
Cadre {
    id: barre

    property real capitaux
    property real capitalMax
    property real fraction
    property string devise

    lecture: "Le chemin vers le million : " + Format.texteFractionDuMillion(fraction) + ", "
             + Format.montant(devise, capitaux) + " sur " + Format.montant(devise, capitalMax)
    espacement: 10

    RowLayout {
        width: parent.width
        Texte {
            Accessible.ignored: true
            Layout.fillWidth: true
            text: "LE CHEMIN VERS LE MILLION"
            color: ThemeOrvalune.or
            font.pixelSize: ThemeOrvalune.tailleLegende
            font.bold: true
            font.letterSpacing: 1
            wrapMode: Text.Wrap
        }
        Texte {
            Accessible.ignored: true
            objectName: "pourcentage"
            text: Format.texteFractionDuMillion(barre.fraction)
            color: ThemeOrvalune.texteAttenue
            font.pixelSize: ThemeOrvalune.tailleNote
        }
    }
    Rectangle {
        objectName: "piste"
        width: parent.width
        height: 10
        radius: height / 2
        color: ThemeOrvalune.fondChamp

        Rectangle {
            objectName: "remplissage"
            width: parent.width * barre.fraction
            height: parent.height
            radius: height / 2
            color: ThemeOrvalune.or
            visible: width > 0
        }
    }
    Texte {
        Accessible.ignored: true
        objectName: "bornes"
        width: parent.width
        text: Format.montant(barre.devise, barre.capitaux) + " sur "
              + Format.montant(barre.devise, barre.capitalMax)
        color: ThemeOrvalune.texteEstompe
        font.pixelSize: ThemeOrvalune.tailleLegende
        wrapMode: Text.Wrap
    }
}
