#pragma once

// The one bound on every text of the server a screen shows (sentences, names, update texts): the
// server's words pass unchanged up to a size no screen needs more of, and a text of any length
// costs the UI thread no more than that size.

#include <QString>

namespace orvalune {

inline constexpr qsizetype graphemesServeurMaximum = 1000;
inline constexpr qsizetype lignesServeurMaximum = 20;

// At most 1,000 graphemes and 20 lines: a longer text is cut at a grapheme boundary and ends
// with "…" (which counts in the bound). Only a bounded prefix of the text is ever looked at.
[[nodiscard]] QString bornerTexteServeur(QString texte);

} // namespace orvalune
