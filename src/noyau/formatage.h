#pragma once

// How the connected espace writes numbers: amounts in French notation with the member's
// currency, quantities and percentages as plain fixed-point texts. Pure functions: no locale,
// no state.

#include <QString>

namespace orvalune {

// "1 234 567,89 €" (U+202F between groups, U+2212 for a negative amount) or "1 501 FCFA" when
// the trimmed, upper-cased currency is "XAF". Non-finite amounts give "—"; amounts beyond 2^63
// are written with all the digits of their exact value.
[[nodiscard]] QString montant(const QString &devise, double valeur);
// Digit groups of three from the right, joined by U+202F.
[[nodiscard]] QString grouper(const QString &chiffres);
// Whole numbers without decimals, others as the fixed-point text with 2 decimals.
[[nodiscard]] QString quantite(double valeur);
// The text with exactly `decimales` digits after "." nearest to the exact binary value, an exact
// half away from zero; "-" for negatives (even when they round to zero, "-0.00"), none for
// negative zero; no grouping; no point when `decimales` is 0 or less; "—" when not finite.
[[nodiscard]] QString texteFixe(double valeur, int decimales);

} // namespace orvalune
