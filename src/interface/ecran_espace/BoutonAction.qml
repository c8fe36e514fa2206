import QtQuick
import QtQuick.Controls
import Orvalune.Theme

// The theme's outlined button (light gold text and icon, a thin gold border, at least 48 high),
// carrying one of the espace's pictograms, which the theme's own icon set does not draw.
Button {
    id: bouton

    property string icone

    Accessible.name: text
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
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: bouton.text
            color: ThemeOrvalune.orClair
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
    background: Rectangle {
        radius: ThemeOrvalune.rayonBouton
        color: bouton.down ? ThemeOrvalune.teinte(ThemeOrvalune.or, 0.12) : "transparent"
        border.width: 1
        border.color: ThemeOrvalune.bordBoutonContour
    }
}
