// The reader of the icons' path text on any text: it never reads outside its input nor computes
// a value the language leaves undefined, and what it accepts stays finite and grows no faster
// than the text (an arc is at most four curves, and takes seven numbers).

#include "chemin_svg.h"
#include "fuzz_commun.h"

#include <QString>

#include <cmath>

using namespace orvalune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QString texte =
        QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    const std::optional<QPainterPath> chemin = cheminSvg(texte);
    if (!chemin)
        return 0;
    EXIGER(chemin->elementCount() <= 12 * texte.size() + 1);
    for (int i = 0; i < chemin->elementCount(); ++i) {
        const QPainterPath::Element element = chemin->elementAt(i);
        EXIGER(std::isfinite(element.x) && std::isfinite(element.y));
    }
    return 0;
}
