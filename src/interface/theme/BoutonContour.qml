import QtQuick
import Orvalune.Theme
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Outlined button: light gold label and icon, as wide as the space it is given, at least 48
// pixels high, corner radius 12, a 1-pixel brand gold border at alpha 0x55.
Button {
    id: bouton

    // The focus ring: only while the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    property string nomIcone
    property real epaisseurIcone: 2
    // Centred by default; under rows that start at the left edge, the label starts there too.
    property bool contenuAGauche: false

    Layout.fillWidth: true
    implicitHeight: Math.max(ThemeOrvalune.hauteurMinBoutonContour,
                             implicitContentHeight + topPadding + bottomPadding)
    topInset: 0
    bottomInset: 0
    horizontalPadding: 16
    font.pixelSize: ThemeOrvalune.tailleLibelle
    font.weight: ThemeOrvalune.graisseDemi
    font.capitalization: Font.MixedCase
    Material.elevation: 0
    Accessible.name: text

    contentItem: Item {
        implicitWidth: enLigne.implicitWidth
        implicitHeight: enLigne.implicitHeight

        RowLayout {
            id: enLigne
            anchors.horizontalCenter: bouton.contenuAGauche ? undefined : parent.horizontalCenter
            anchors.left: bouton.contenuAGauche ? parent.left : undefined
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width)
            spacing: 8

            Icone {
                visible: bouton.nomIcone !== ""
                nom: bouton.nomIcone
                taille: ThemeOrvalune.selonTexte(20)
                epaisseur: bouton.epaisseurIcone
                couleur: ThemeOrvalune.orClair
            }
            Texte {
                text: bouton.text
                // The button carries the name.
                Accessible.ignored: true
                font: bouton.font
                color: ThemeOrvalune.orClair
                opacity: bouton.enabled ? 1 : 0.45
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    background: Rectangle {
        implicitWidth: 64
        radius: ThemeOrvalune.rayonBouton
        color: "transparent"
        border.width: bouton.anneau ? 2 : 1
        border.color: bouton.anneau ? ThemeOrvalune.or : ThemeOrvalune.bordBoutonContour

        Ondulation {
            rayon: ThemeOrvalune.rayonBouton
            retrait: bouton.anneau ? 2 : 1
            presse: bouton.pressed
            actif: bouton.enabled && (bouton.anneau || bouton.hovered)
            couleur: ThemeOrvalune.teinte(ThemeOrvalune.orClair, 0.12)
        }
    }
}
