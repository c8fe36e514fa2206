// The market read straight from the bytes against the same bytes decoded into a tree and read
// entry by entry: on any input, both give the same instruments (every field) or the same refusal.

#include "decodage.h"
#include "fuzz_commun.h"
#include "marche.h"

using namespace orvalune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArrayView corps(reinterpret_cast<const char *>(donnees),
                               static_cast<qsizetype>(taille));
    const CorpsLu<QList<Instrument>> lu = lireMarche(corps);
    EXIGER(lu.valeur.has_value() == lu.erreur.isEmpty());

    const ResultatDecodage decodage = decoderJson(corps);
    EXIGER(lu.erreur == decodage.erreur);
    if (!decodage.valeur)
        return 0;
    QList<Instrument> attendus;
    for (const Json &entree : listeDeCartes(champ(*decodage.valeur, "instruments"))) {
        if (auto instrument = Instrument::depuisJson(entree))
            attendus.append(std::move(*instrument));
    }
    EXIGER(*lu.valeur == attendus);
    for (const Instrument &instrument : *lu.valeur) {
        EXIGER(!instrument.symbole().isEmpty() && !instrument.nom().isEmpty());
        EXIGER(!instrument.secteur() || !instrument.secteur()->isEmpty());
    }
    return 0;
}
