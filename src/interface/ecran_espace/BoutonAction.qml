import QtQuick
import QtQuick.Controls
import Orvalune.Theme
import Orvalune.EcranEspace

// The theme's outlined button (light gold text and icon, a thin gold border, at least 48 high),
// carrying one of the espace's pictograms, which the theme's own icon set does not draw. Qt 6.4's
// own Press action of a button does nothing: it is wired here, with Enter, to what a click does.
Button {
    id: bouton

    property string icone

    function activer() {
        if (enabled)
            clicked()
    }

    Accessible.name: text
    Accessible.onPressAction: activer()
    Keys.onReturnPressed: activer()
    Keys.onEnterPressed: activer()
    implicitHeight: Math.max(ThemeOrvalune.hauteurMinBoutonContour, implicitContentHeight
                             + topPadding + bottomPadding)
    topInset: 0
    bottomInset: 0
    leftPadding: 20
    rightPadding: 20
    flat: true

    contentItem: Row {
        spacing: 8
        Pictogramme {
            anchors.verticalCenter: parent.verticalCenter
            visible: bouton.icone.length > 0
            nom: bouton.icone
            taille: 20
            couleur: ThemeOrvalune.orClair
        }
        Texte {
            anchors.verticalCenter: parent.verticalCenter
            // The button already says it.
            Accessible.ignored: true
            text: bouton.text
            color: ThemeOrvalune.orClair
            font.pixelSize: 15
            font.weight: ThemeOrvalune.graisseDemi
        }
    }
    background: Rectangle {
        radius: ThemeOrvalune.rayonBouton
        color: bouton.down ? ThemeOrvalune.teinte(ThemeOrvalune.or, 0.12) : "transparent"
        border.width: 1
        border.color: ThemeOrvalune.bordBoutonContour
    }

    AnneauFocus {}
}
