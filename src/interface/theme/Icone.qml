import QtQuick
import Orvalune.Theme

// A line icon drawn from vector paths on a 24-unit grid (the drawings are in dessin_icone.cpp).
// No icon theme can be counted on, on Windows or Android; each icon is painted at its size times
// the screen's pixel ratio, so it stays whole and sharp at every scale on every renderer. The
// icon is decoration: the control that holds it, or the text beside it, carries the meaning.
DessinIcone {
    property real taille: 24

    couleur: ThemeOrvalune.texteClair
    implicitWidth: taille
    implicitHeight: taille
    Accessible.ignored: true
}
