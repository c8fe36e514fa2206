// The store loader on any file content: what it loads stays within the jar's bounds, and saved
// again then loaded, it is the same.

#include "entrepot.h"
#include "fuzz_commun.h"

#include <QByteArrayView>

using namespace orvalune;
using namespace std::chrono;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const Instant t0 = Instant{sys_days{2030y / January / 1}} + 12h;
    const ContenuEntrepot lu =
        lireContenuEntrepot(QByteArrayView(donnees, static_cast<qsizetype>(taille)), t0);
    if (lu.issue != ContenuEntrepot::Issue::objet) {
        EXIGER(lu.temoins.isEmpty() && !lu.reprise);
        return 0;
    }
    EXIGER(lu.temoins.size() <= temoinsMaxParHote);
    for (const Temoin &temoin : lu.temoins) {
        EXIGER(!temoin.nom.isEmpty() && !temoin.valeur.isEmpty());
        EXIGER(octetsDe(temoin) <= octetsMaxParTemoin);
        EXIGER(temoin.vivant(t0));
    }

    const Reprise reprise = lu.reprise.value_or(Reprise{});
    const auto octets = ecrireContenuEntrepot(lu.temoins, reprise);
    EXIGER(octets.has_value());
    const ContenuEntrepot relu = lireContenuEntrepot(*octets, t0);
    EXIGER(relu.issue == ContenuEntrepot::Issue::objet);
    EXIGER(relu.temoins == lu.temoins);
    EXIGER(relu.reprise == reprise);
    return 0;
}
