#pragma once

// The display texts and figures that the connected espace derives from the server's answers.
// Pure functions: the tabs call them through the `Format` singleton and the tests call them
// directly.

#include <QString>

#include <optional>

namespace orvalune {

// "+1.20 %" for the fraction 0.012, "-1.23 %" for −0.0123: a change held as a fraction.
[[nodiscard]] QString ligneVariation(double fraction);
// "+2.35 %" for 2.345: a change that the server already gives in percent.
[[nodiscard]] QString ligneVariationPourcent(double pourcent);
// The share of the capital target reached, limited to 0..1; 0 without a target above zero.
[[nodiscard]] double fractionDuMillion(double capitaux, double capitalMax);
// "37.6 %" for the fraction 0.3756.
[[nodiscard]] QString texteFractionDuMillion(double fraction);
// "1 part", "1.50 parts", "-2 parts".
[[nodiscard]] QString texteParts(double quantite);
// "AIR · Industrie", or the symbol alone without a sector.
[[nodiscard]] QString detailInstrument(const QString &symbole,
                                       const std::optional<QString> &secteur);
// "12 ans · enfant · famille": the pieces that are present, in that order; empty without any.
[[nodiscard]] QString piecesProfil(std::optional<qint64> age, const std::optional<QString> &role,
                                   const std::optional<QString> &offre);

} // namespace orvalune
