import QtQuick
import Orvalune.Theme
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// Filled button: brand gold, navy label and icon, corner radius 12. While `enCours` is set it
// shows a small progress ring in place of its label.
Button {
    id: bouton

    // The focus ring: only while the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    property string nomIcone
    property bool enCours: false

    implicitHeight: Math.max(52, implicitContentHeight + topPadding + bottomPadding)
    topInset: 0
    bottomInset: 0
    horizontalPadding: 18
    verticalPadding: 10
    font.pixelSize: ThemeOrvalune.tailleAccent
    font.weight: ThemeOrvalune.graisseDemi
    font.capitalization: Font.MixedCase
    Material.elevation: 0
    Accessible.name: text

    contentItem: Item {
        implicitWidth: enLigne.implicitWidth
        implicitHeight: Math.max(enLigne.implicitHeight, 22)

        // A label too long for the button goes onto a second line rather than being cut.
        RowLayout {
            id: enLigne
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            visible: !bouton.enCours

            Icone {
                visible: bouton.nomIcone !== ""
                nom: bouton.nomIcone
                taille: ThemeOrvalune.selonTexte(20)
                couleur: ThemeOrvalune.bleuNuit
            }
            Texte {
                text: bouton.text
                // The button carries the name.
                Accessible.ignored: true
                font: bouton.font
                color: ThemeOrvalune.bleuNuit
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        BusyIndicator {
            objectName: "indicateurBouton"
            anchors.centerIn: parent
            width: 22
            height: 22
            padding: 0
            visible: bouton.enCours
            running: bouton.enCours
            Accessible.ignored: true
            Material.accent: ThemeOrvalune.bleuNuit
        }
    }

    background: Rectangle {
        implicitWidth: 64
        radius: ThemeOrvalune.rayonBouton
        color: bouton.enabled ? ThemeOrvalune.or : ThemeOrvalune.teinte(ThemeOrvalune.or, 0.4)
        border.width: bouton.anneau ? 2 : 0
        border.color: ThemeOrvalune.cremeTitre

        Ondulation {
            rayon: ThemeOrvalune.rayonBouton
            retrait: bouton.anneau ? 2 : 0
            presse: bouton.pressed
            actif: bouton.enabled && (bouton.anneau || bouton.hovered)
            couleur: ThemeOrvalune.teinte(ThemeOrvalune.bleuNuit, 0.18)
        }
    }
}
