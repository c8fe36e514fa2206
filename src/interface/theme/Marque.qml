import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes

// The brand mark: monogram, name, slogan and the notice that the application is a simulator.
// The notice belongs to the mark and cannot be hidden.
ColumnLayout {
    id: marque

    spacing: 0

    Item {
        implicitWidth: 84
        implicitHeight: 84
        Layout.alignment: Qt.AlignHCenter
        Accessible.ignored: true

        Shape {
            anchors.fill: parent
            layer.enabled: true
            layer.samples: 4

            ShapePath {
                strokeColor: ThemeOrvalune.or
                strokeWidth: 2
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: 84
                    y2: 84
                    GradientStop { position: 0; color: ThemeOrvalune.surfaceCarte }
                    GradientStop { position: 1; color: ThemeOrvalune.fondChamp }
                }

                PathAngleArc {
                    centerX: 42
                    centerY: 42
                    radiusX: 41
                    radiusY: 41
                    startAngle: 0
                    sweepAngle: 360
                }
            }
        }

        Text {
            anchors.centerIn: parent
            text: "O"
            color: ThemeOrvalune.or
            font.family: ThemeOrvalune.police
            font.pixelSize: 40
            font.weight: ThemeOrvalune.graisseExtra
            Accessible.ignored: true
        }
    }

    Texte {
        text: "ORVALUNE"
        color: ThemeOrvalune.cremeTitre
        font.family: ThemeOrvalune.police
        font.pixelSize: 26
        font.weight: ThemeOrvalune.graisseExtra
        font.letterSpacing: 4
        Accessible.role: Accessible.Heading
        Accessible.name: text
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 14
    }

    Texte {
        text: "L’école d’abord, le million ensuite"
        color: ThemeOrvalune.texteAttenue
        font.family: ThemeOrvalune.police
        font.pixelSize: 14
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
            font.family: ThemeOrvalune.police
            font.pixelSize: 12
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
