#pragma once

// The decoding of an answer body into the JSON object the API client gives its callers: strict
// UTF-8, JSON only, bounded nesting and size. Pure: no network, no Qt event loop.

#include "json_fwd.h"

#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <optional>
#include <stop_token>

namespace orvalune {

// Deeper JSON is refused while it is parsed: copying, comparing or writing out a tree recurses
// once per level, and a few thousand levels already overflow a 1 MB stack (Windows' main thread).
// No answer of the server nests beyond a handful of levels.
inline constexpr int profondeurJsonMaximum = 256;

// Decompressed bytes. The largest legitimate answer (a market of 100,000 instruments) is about
// 10 MB; beyond this the answer is refused without reading the rest.
inline constexpr qsizetype tailleReponseMaximum = qsizetype(32) * 1024 * 1024;

// What the bytes of a body are before any parsing, the same for every reader of an answer: a
// refusal (with its sentence), a blank body (read as the empty object), or a text to parse.
struct ExamenCorps
{
    enum class Nature { refuse, blanc, aParser };
    Nature nature = Nature::aParser;
    QString erreur;
};

[[nodiscard]] ExamenCorps examinerCorps(QByteArrayView corps);

// The JSON text `octets` as a tree, in one pass whose cost grows linearly with the text: none
// when it is not a JSON text, when it nests more than `niveauxMax` containers deep, or once
// `arret` is requested. The tree's objects are maps, so a key is found without a linear search.
// Strings are checked as UTF-8 by the parser; a NUL byte ends the parser's input early (callers
// refuse it first). May throw std::bad_alloc.
[[nodiscard]] std::optional<Json> analyserJson(QByteArrayView octets, int niveauxMax,
                                               std::stop_token arret = {});

// Strict equality of two trees, as their text forms would tell them apart: the same kinds (1 and
// 1.0 differ; whole numbers compare by value, signed or not), the same bits for decimals (0.0 and
// -0.0 differ), keys and texts byte for byte. Iterative: the depth of the trees costs no stack.
[[nodiscard]] bool identiques(const Json &a, const Json &b);

// Whether a container may start inside `conteneursOuverts` others (0 for the outermost).
[[nodiscard]] constexpr bool profondeurAdmise(int conteneursOuverts)
{
    return conteneursOuverts < profondeurJsonMaximum;
}

// What reading an answer body gives: its value, or the French sentence shown to the user when
// there is none.
template <typename Valeur>
struct CorpsLu
{
    std::optional<Valeur> valeur;
    QString erreur;
};

using ResultatDecodage = CorpsLu<Json>;

// The decoded object: an empty or blank body gives the empty object, and a value that is not an
// object comes wrapped under "donnees". Once `arret` is requested the decoding stops early and
// fails: a window closed while a large answer decodes on a worker does not wait for it.
[[nodiscard]] ResultatDecodage decoderJson(QByteArrayView corps, std::stop_token arret = {});

} // namespace orvalune
