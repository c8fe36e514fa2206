import QtQuick
import Orvalune.Theme
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Text button: no background, label and icon in brand gold.
Button {
    id: bouton

    // The focus ring: only while the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    property string nomIcone
    property color couleur: ThemeOrvalune.or

    implicitHeight: Math.max(ThemeOrvalune.cibleTactile,
                             implicitContentHeight + topPadding + bottomPadding)
    topInset: 0
    bottomInset: 0
    horizontalPadding: 12
    font.pixelSize: ThemeOrvalune.tailleLibelle
    font.weight: ThemeOrvalune.graisseDemi
    font.capitalization: Font.MixedCase
    flat: true
    Material.elevation: 0
    Accessible.name: text

    contentItem: RowLayout {
        spacing: 6

        Icone {
            visible: bouton.nomIcone !== ""
            nom: bouton.nomIcone
            taille: ThemeOrvalune.selonTexte(20)
            couleur: bouton.couleur
        }
        Texte {
            text: bouton.text
            // The button carries the name.
            Accessible.ignored: true
            font: bouton.font
            color: bouton.couleur
            opacity: bouton.enabled ? 1 : 0.45
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    background: Rectangle {
        implicitWidth: 64
        radius: ThemeOrvalune.rayonBouton
        color: "transparent"
        border.width: bouton.anneau ? 2 : 0
        border.color: ThemeOrvalune.or

        Ondulation {
            rayon: ThemeOrvalune.rayonBouton
            retrait: bouton.anneau ? 2 : 0
            presse: bouton.pressed
            actif: bouton.enabled && (bouton.anneau || bouton.hovered)
            couleur: ThemeOrvalune.teinte(bouton.couleur, 0.12)
        }
    }
}
