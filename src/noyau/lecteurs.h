#pragma once

// The lenient readers: any JSON value turned into a text, a number, a boolean, an object or a
// list of objects without ever failing. A missing key, a null, a value of the wrong kind or an
// unparsable text gives an empty value or a fixed default. The records read from the server
// (modeles.h), the cookie jar and the store file read through them.

#include "json_fwd.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace orvalune {

// null → none; otherwise the value's text form trimmed (a decimal in its shortest round-trip
// form with at least one decimal, a list or object as compact JSON), none when blank.
[[nodiscard]] std::optional<QString> texte(const Json &valeur);
// Integer unchanged; decimal truncated toward zero (saturating, NaN → 0); otherwise the text
// form parsed as a whole number (sign, decimal digits or 0x…, blanks around), 0 when it does not
// parse or does not fit.
[[nodiscard]] qint64 entier(const Json &valeur);
// Any number as a double; otherwise the text form parsed with a point and optional exponent.
[[nodiscard]] double decimal(const Json &valeur);
// true, 1, 1.0, "1" and "true" (exactly) only.
[[nodiscard]] bool booleen(const Json &valeur);
// The object itself (keys are always texts in JSON), or an empty object. Never a copy: answers
// can be large, and copying a tree recurses once per level.
[[nodiscard]] const Json &carteDe(const Json &valeur);
// The same for a value the caller gives away: moved, not copied.
[[nodiscard]] Json carteDe(Json &&valeur);
// The objects of a list, in order, as references into `valeur` (which must outlive the list);
// anything else gives an empty list.
[[nodiscard]] QList<std::reference_wrapper<const Json>> listeDeCartes(const Json &valeur);
// The references would dangle.
QList<std::reference_wrapper<const Json>> listeDeCartes(Json &&valeur) = delete;
// First grapheme cluster of the trimmed name in upper case, or "?".
[[nodiscard]] QString initialeDe(const QString &nom);

// The value under `cle` when `objet` is an object that holds it; null otherwise.
[[nodiscard]] const Json &champ(const Json &objet, const char *cle);
// The first of `cles` whose value is neither absent nor null; null when there is none.
[[nodiscard]] const Json &premierNonNul(const Json &objet,
                                        std::initializer_list<const char *> cles);

} // namespace orvalune
