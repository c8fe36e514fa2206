import QtQuick
import QtQuick.Templates as T
import Orvalune.Theme

// One account type to choose: brand gold when chosen, field fill otherwise. It is a radio
// button, so that assistive technology tells which type is chosen; the chip seen
// (ThemeOrvalune.hauteurPuce) sits inside a hit area at least ThemeOrvalune.cibleTactile high.
T.RadioButton {
    id: puce

    // The focus ring: only while the keyboard leads.
    readonly property bool anneau: activeFocus && ModeClavier.actif

    // The type chosen on the screen is this one.
    property bool choisie: false

    implicitWidth: libelle.implicitWidth + leftPadding + rightPadding
    implicitHeight: ThemeOrvalune.hauteurPuce + 2 * ThemeOrvalune.debordPuce
    topInset: ThemeOrvalune.debordPuce
    bottomInset: topInset
    horizontalPadding: 16
    font.pixelSize: ThemeOrvalune.tailleCorps
    font.weight: ThemeOrvalune.graisseDemi
    // The screen decides which one is chosen: a tap reports itself through `clicked`, and the
    // chip follows `choisie`.
    checked: choisie
    autoExclusive: false
    indicator: null
    // A click leaves the keyboard in the code field; Tab still reaches every chip.
    focusPolicy: Qt.TabFocus
    Accessible.name: text

    // A tap (or Space, Enter, an accessibility action) ticks the chip itself; the screen's choice
    // stays what the chip shows.
    onToggled: checked = Qt.binding(() => puce.choisie)

    contentItem: Text {
        id: libelle
        text: puce.text
        textFormat: Text.PlainText
        font: puce.font
        color: puce.choisie ? ThemeOrvalune.bleuNuit : ThemeOrvalune.texteClair
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    background: Rectangle {
        radius: 8
        color: puce.choisie ? ThemeOrvalune.or : ThemeOrvalune.fondChamp
        border.width: puce.anneau ? 2 : 1
        border.color: puce.anneau ? ThemeOrvalune.cremeTitre : ThemeOrvalune.bordPuce

        Ondulation {
            rayon: 8
            retrait: puce.anneau ? 2 : 1
            presse: puce.pressed
            actif: puce.anneau || puce.hovered
            couleur: ThemeOrvalune.teinte(ThemeOrvalune.texteClair, 0.12)
        }
    }
}
