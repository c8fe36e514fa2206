pragma Singleton
import QtQuick
import Orvalune.Theme

// The palette, by role, and the settings of the controls. Screens name colours by role only.
QtObject {
    readonly property color bleuNuit: "#FF0A1931"        // background navy
    readonly property color or: "#FFD4AF37"              // brand gold
    readonly property color orClair: "#FFE8C766"         // light gold
    readonly property color surfaceCarte: "#FF0F2245"    // card surface
    readonly property color fondChamp: "#FF14294F"       // field fill
    readonly property color texteClair: "#FFE9EEF7"      // light text
    readonly property color cremeTitre: "#FFFFF8E7"      // headline cream
    readonly property color texteAttenue: "#FFA9B7CE"    // muted text
    readonly property color texteEstompe: "#FF7C8CA6"    // dim text
    readonly property color rougeErreur: "#FFEF4444"     // error red
    readonly property color ambreAlerte: "#FFF59E0B"     // warning amber
    readonly property color cyanInfo: "#FF06B6D4"        // information cyan
    readonly property color filetOr: "#38D4AF37"         // gold hairline
    readonly property color separateur: "#22FFFFFF"      // divider
    readonly property color vertGain: "#FF10B981"        // gain green (connected espace)

    // Control settings.
    readonly property int rayonCarte: 16
    readonly property int rayonChamp: 10
    readonly property int rayonBouton: 12
    readonly property int hauteurMinBoutonContour: 48
    // The smallest area a finger can aim at; a smaller look sits inside a hit area this large.
    readonly property int cibleTactile: 48
    readonly property color bordBoutonContour: "#55D4AF37"   // brand gold at alpha 0x55
    // The widest a column of text and fields grows (the opening screens, the card's face).
    readonly property int largeurMaxColonne: 520
    // The widest the espace's pages and its tab bar grow: a wider window centres them.
    readonly property int largeurColonneEspace: 720
    readonly property color bordPuce: "#44D4AF37"            // brand gold at alpha 0x44
    // A chip as seen (its hit area is at least cibleTactile): it holds a line of text.
    readonly property int hauteurPuce: selonTexte(38)
    // How far a chip's hit area reaches beyond the chip seen, above and below.
    readonly property int debordPuce: Math.max(0, (cibleTactile - hauteurPuce) / 2)

    // The application font: its ten digits share one advance in every weight, so figures line
    // up without the font-feature switch that this Qt lacks. The application ships it, one face
    // per weight below, so that the three levels of emphasis look different. It is set twice:
    // as the application's default font by ApplicationOrvalune::installerPolices, which names the
    // family itself, and here on the window, whence every control and text inherits it. Screens
    // name no family.
    readonly property string police: "Roboto"
    // Semi-bold, bold and extra bold, each on a face that ships (Medium, Bold, Black): a
    // weight between two faces would land on either one.
    readonly property int graisseDemi: Font.Medium
    readonly property int graisseGras: Font.Bold
    readonly property int graisseExtra: Font.Black

    // The platform's text size (FacteurTexte): every text size below is multiplied by it, and so
    // is every length that holds a line of text (selonTexte). Drawn sizes (the brand mark, the
    // code's dots, icons beside no text) stay as they are.
    readonly property real facteurTexte: FacteurTexte.facteur

    // A length drawn for text at its own size, at the platform's text size.
    function selonTexte(pixels) {
        return Math.round(pixels * facteurTexte)
    }

    // Text sizes in pixels at the platform's text size, by the role each plays. Screens name
    // sizes by role only.
    readonly property int tailleSurtitre: selonTexte(11)        // capitals over a group, a badge
    readonly property int tailleLegende: selonTexte(12)         // a caption, a tab's label, a row's second line
    readonly property int tailleNote: selonTexte(13)            // a note beside the text, a diagnostic line
    readonly property int tailleCorps: selonTexte(14)           // running text: the application's own size
    readonly property int tailleLibelle: selonTexte(15)         // a button's label, a row's first line
    readonly property int tailleAccent: selonTexte(16)          // a field, the main button, a name
    readonly property int tailleTitreCarte: selonTexte(17)      // a card's title, a figure's amount
    readonly property int tailleTitreBarre: selonTexte(18)      // the top bar's title, a small dialog's title
    readonly property int tailleInitiale: selonTexte(19)        // a member's initial in its circle
    readonly property int tailleTitreDialogue: selonTexte(20)   // a confirmation dialog's title
    readonly property int tailleGrand: selonTexte(22)           // a code being typed, a card's number, a name on view
    readonly property int tailleTitreEcran: selonTexte(24)      // a screen's title, the profile's initial
    readonly property int tailleTouche: selonTexte(26)          // a keypad's digit, the brand's name
    readonly property int tailleGrandChiffre: selonTexte(32)    // the one figure a tab leads with
    readonly property int tailleMarque: 40                    // the brand's letter, drawn in its mark: a picture, not text

    // Same colour at another opacity (0..1), for tints of a role.
    function teinte(couleur, opacite) {
        return Qt.rgba(couleur.r, couleur.g, couleur.b, opacite)
    }
}
