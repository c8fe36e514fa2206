#pragma once

// Instants with microseconds (QDateTime stops at milliseconds) and their ISO 8601 forms.

#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>

namespace orvalune {

using Instant = std::chrono::sys_time<std::chrono::microseconds>;

[[nodiscard]] Instant maintenant();

// Dates and date-times in extended (2030-01-31T12:00:00+01:00) or basic (20300131T120000Z)
// form; date alone, "T" or a space between date and time, fractions of a second, zone "Z",
// ±HH, ±HHMM or ±HH:MM; a date-time without zone is local time. Surrounding blanks are not
// accepted here: callers trim.
[[nodiscard]] std::optional<Instant> lireIso8601(QStringView texte);

// YYYY-MM-DDTHH:MM:SS.mmmZ, with three more digits when the microseconds are not zero.
[[nodiscard]] QString ecrireIso8601(Instant instant);

// Bounds of the instants the store can write back with a four-digit year; expiries computed
// from a huge Max-Age are clamped to them.
[[nodiscard]] Instant instantMinimal();
[[nodiscard]] Instant instantMaximal();

} // namespace orvalune
