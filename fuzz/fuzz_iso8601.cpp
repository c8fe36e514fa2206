// The ISO 8601 reader on any text: whatever it accepts, written back and read again, is the
// same instant, and the written form is stable.

#include "fuzz_commun.h"
#include "iso8601.h"

#include <QString>
#include <ctime>

using namespace orvalune;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A zone with daylight saving, so that local readings cross its gaps and overlaps.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QString texte =
        QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    const auto lu = lireIso8601(texte);
    if (!lu)
        return 0;
    EXIGER(*lu >= instantMinimal() && *lu <= instantMaximal());
    const QString ecrit = ecrireIso8601(*lu);
    const auto relu = lireIso8601(ecrit);
    EXIGER(relu.has_value());
    EXIGER(*relu == *lu);
    EXIGER(ecrireIso8601(*relu) == ecrit);
    return 0;
}
