import QtQuick
import QtQuick.Layouts

// The brand mark: monogram, name, slogan and the notice that the application is a simulator.
// The notice belongs to the mark and cannot be hidden.
ColumnLayout {
    id: marque

    spacing: 0

    // The colour a part of the way from a to b.
    function melange(a, b, part) {
        return Qt.rgba(a.r + (b.r - a.r) * part, a.g + (b.g - a.g) * part,
                       a.b + (b.b - a.b) * part, a.a + (b.a - a.a) * part)
    }

    Item {
        implicitWidth: 84
        implicitHeight: 84
        Layout.alignment: Qt.AlignHCenter
        Accessible.ignored: true

        // A disc with a diagonal gradient, drawn without a path: a path with a multisampled
        // layer costs the first frame a tenth of a second on OpenGL. A round rectangle turned
        // by 45° carries the gradient as a vertical one, its stops being the colours that the
        // diagonal of the 84-pixel square, corner to corner, takes at the disc's edge; the ring
        // lies on top, unturned, so that its edge stays sharp.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: width / 2
            rotation: -45
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: marque.melange(ThemeOrvalune.surfaceCarte, ThemeOrvalune.fondChamp,
                                          0.5 - 41 / (84 * Math.SQRT2))
                }
                GradientStop {
                    position: 1
                    color: marque.melange(ThemeOrvalune.surfaceCarte, ThemeOrvalune.fondChamp,
                                          0.5 + 41 / (84 * Math.SQRT2))
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: ThemeOrvalune.or
        }

        Text {
            anchors.centerIn: parent
            text: "O"
            color: ThemeOrvalune.or
            font.pixelSize: ThemeOrvalune.tailleMarque
            font.weight: ThemeOrvalune.graisseExtra
            Accessible.ignored: true
        }
    }

    Titre {
        text: "ORVALUNE"
        // The brand, not the screen's title.
        niveau: 0
        etiquette.color: ThemeOrvalune.cremeTitre
        etiquette.font.pixelSize: ThemeOrvalune.tailleTouche
        etiquette.font.weight: ThemeOrvalune.graisseExtra
        etiquette.font.letterSpacing: 4
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 14
    }

    Texte {
        text: "L’école d’abord, le million ensuite"
        color: ThemeOrvalune.texteAttenue
        font.pixelSize: ThemeOrvalune.tailleCorps
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Accessible.name: text
        Layout.fillWidth: true
        Layout.topMargin: 6
    }

    // The notice hugs its text on one line when there is room, and wraps within the column
    // otherwise. Its width is set here rather than by the layout, which would keep the height of
    // a line it no longer has.
    Item {
        implicitHeight: avis.height
        Layout.fillWidth: true
        Layout.topMargin: 14

        TextMetrics {
            id: mesure
            font: avis.font
            text: avis.text
        }

        Texte {
            id: avis
            objectName: "avisSimulateur"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(Math.ceil(mesure.advanceWidth) + leftPadding + rightPadding + 1,
                            parent.width)
            text: "Simulateur. Aucun argent réel, aucun pari, aucune carte réelle."
            color: ThemeOrvalune.ambreAlerte
            font.pixelSize: ThemeOrvalune.tailleLegende
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            leftPadding: 14
            rightPadding: 14
            topPadding: 7
            bottomPadding: 7
            Accessible.name: text

            background: Rectangle {
                radius: 20
                color: ThemeOrvalune.teinte(ThemeOrvalune.ambreAlerte, 0.14)
                border.width: 1
                border.color: ThemeOrvalune.teinte(ThemeOrvalune.ambreAlerte, 0.45)
            }
        }
    }
}
