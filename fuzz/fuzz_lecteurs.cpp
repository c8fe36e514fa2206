// The lenient readers and every record reader on any JSON: none may crash, and a text read is
// trimmed and never blank.

#include "entrepot.h"
#include "fuzz_commun.h"
#include "modeles.h"
#include "regle_versions.h"
#include "temoin.h"

using namespace orvalune;

namespace {

void lireTout(const Json &valeur)
{
    if (const auto lu = texte(valeur)) {
        EXIGER(!lu->isEmpty());
        // Read again, the text gives itself: it was trimmed already.
        EXIGER(texte(Json(lu->toStdString())) == lu);
        (void)initialeDe(*lu);
    }
    (void)entier(valeur);
    (void)decimal(valeur);
    (void)booleen(valeur);
    const Json carte = carteDe(valeur);
    EXIGER(carte.is_object());
    for (const Json &element : listeDeCartes(valeur))
        EXIGER(element.is_object());
    (void)champ(valeur, "id");
    (void)premierNonNul(valeur, {"prenom", "nom", "id"});

    (void)TypeDeCompte::depuisJson(valeur);
    (void)Espace::depuisJson(valeur);
    (void)Membre::depuisJson(valeur);
    EXIGER(OuvertureEspace::depuisJson(valeur).has_value() ==
           Espace::depuisJson(valeur).has_value());
    (void)Profil::depuisJson(valeur);
    (void)Pouvoirs::depuisJson(valeur);
    (void)Instrument::depuisJson(valeur);
    (void)CarteBancaire::depuisJson(valeur);
    (void)deciderMiseAJour(valeur);
    (void)Reprise::depuisJson(valeur);
    (void)Temoin::depuisJson(valeur);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const Json racine = fuzz::lireJson(donnees, taille);
    if (racine.is_discarded())
        return 0;
    lireTout(racine);
    // Answers nest records one level down (a list of members, a market's instruments).
    if (racine.is_object() || racine.is_array()) {
        for (const Json &enfant : racine)
            lireTout(enfant);
    }
    return 0;
}
