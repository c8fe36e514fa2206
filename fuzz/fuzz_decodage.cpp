// The decoding of an answer body on any bytes: it never crashes, gives either an object or a
// sentence, refuses what is not strict UTF-8 JSON, and never lets a tree deeper than the limit
// through (copying such a tree is what would overflow the stack).

#include "decodage.h"
#include "fuzz_commun.h"

#include <algorithm>
#include <stop_token>
#include <string>

using namespace orvalune;

namespace {

int profondeur(const Json &valeur)
{
    // Bounded by the decoder's own limit, so this recursion is safe for what it accepts.
    int plusProfond = 0;
    if (valeur.is_object() || valeur.is_array()) {
        for (const Json &enfant : valeur)
            plusProfond = std::max(plusProfond, profondeur(enfant));
        return plusProfond + 1;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArrayView corps(reinterpret_cast<const char *>(donnees),
                               static_cast<qsizetype>(taille));
    const ResultatDecodage resultat = decoderJson(corps);
    EXIGER(resultat.valeur.has_value() == resultat.erreur.isEmpty());
    if (!resultat.valeur)
        return 0;
    EXIGER(resultat.valeur->is_object());
    // One level more for the "donnees" envelope of a value that is not an object.
    EXIGER(profondeur(*resultat.valeur) <= profondeurJsonMaximum + 1);
    // A body with a NUL byte is never JSON.
    EXIGER(corps.indexOf('\0') < 0);
    // What was accepted is valid UTF-8 through and through.
    EXIGER(QUtf8StringView(corps).isValidUtf8());
    // The strict comparison: a tree is identical to itself, and to the tree its text decodes to
    // (decimals stay decimals, integers integers, every bit kept).
    EXIGER(identiques(*resultat.valeur, *resultat.valeur));
    const std::string texte = resultat.valeur->dump();
    const ResultatDecodage relu =
        decoderJson(QByteArrayView(texte.data(), qsizetype(texte.size())));
    EXIGER(relu.valeur.has_value());
    EXIGER(identiques(*resultat.valeur, *relu.valeur));
    // A requested stop makes the decoding fail, never give a partial tree.
    std::stop_source arret;
    arret.request_stop();
    const ResultatDecodage arrete = decoderJson(corps, arret.get_token());
    EXIGER(!arrete.valeur);
    return 0;
}
