import QtQuick
import Orvalune.Theme

// One dot per digit of the code, the first `saisis` filled, so that the code itself is never
// shown. Assistive technologies read the row as one line that counts the digits.
Row {
    id: points

    property int longueur: 4
    property int saisis: 0

    readonly property string marquePluriel: points.saisis >= 2 ? "s" : ""

    leftPadding: 7
    rightPadding: 7
    spacing: 14
    Accessible.role: Accessible.StaticText
    Accessible.name: points.saisis + " chiffre" + points.marquePluriel + " sur " + points.longueur
                     + " saisi" + points.marquePluriel

    Repeater {
        model: Math.max(0, points.longueur)

        Rectangle {
            required property int index
            readonly property bool rempli: index < points.saisis

            width: 16
            height: 16
            radius: 8
            color: rempli ? ThemeOrvalune.or : "transparent"
            border.width: 2
            border.color: rempli ? ThemeOrvalune.or : ThemeOrvalune.texteEstompe
            Accessible.ignored: true
        }
    }
}
