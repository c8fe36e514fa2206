#include "options.h"

#include <charconv>
#include <functional>

namespace orvalune::demo {

namespace {

template <typename Entier>
std::optional<Entier> entierDe(const std::string &texte, Entier minimum, Entier maximum)
{
    Entier valeur{};
    const auto fin = texte.data() + texte.size();
    const auto [reste, erreur] = std::from_chars(texte.data(), fin, valeur);
    if (texte.empty() || erreur != std::errc{} || reste != fin || valeur < minimum ||
        valeur > maximum) {
        return std::nullopt;
    }
    return valeur;
}

} // namespace

LectureOptions lireOptions(const std::vector<std::string> &arguments, OptionsServeur defaut)
{
    OptionsServeur options = std::move(defaut);
    auto echec = [](std::string erreur) { return LectureOptions{std::nullopt, std::move(erreur)}; };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string nom = arguments[i];
        std::optional<std::string> valeur;
        // Both "--port 9000" and "--port=9000".
        if (const auto egal = nom.find('='); nom.starts_with("--") && egal != std::string::npos) {
            valeur = nom.substr(egal + 1);
            nom.resize(egal);
        }
        if (nom == "--help" || nom == "-h") {
            options.aide = true;
            continue;
        }
        const bool attendValeur = nom == "--port" || nom == "--mise-a-jour" ||
                                  nom == "--instruments" || nom == "--certificat" || nom == "--cle";
        if (!attendValeur) {
            return echec("Option inconnue : " + arguments[i]);
        }
        if (!valeur) {
            if (i + 1 >= arguments.size()) {
                return echec("L’option " + nom + " attend une valeur.");
            }
            valeur = arguments[++i];
        }
        if (nom == "--port") {
            const auto port = entierDe<int>(*valeur, 0, 65535);
            if (!port) {
                return echec("Port invalide : " + *valeur + " (attendu : un nombre de 0 à 65535).");
            }
            options.port = *port;
        } else if (nom == "--mise-a-jour") {
            if (*valeur == "aucune") {
                options.miseAJour = PolitiqueMiseAJour::aucune;
            } else if (*valeur == "proposee") {
                options.miseAJour = PolitiqueMiseAJour::proposee;
            } else if (*valeur == "imposee") {
                options.miseAJour = PolitiqueMiseAJour::imposee;
            } else {
                return echec("Politique de mise à jour inconnue : " + *valeur +
                             " (attendu : aucune, proposee ou imposee).");
            }
        } else if (nom == "--instruments") {
            const auto nombre = entierDe<std::size_t>(*valeur, 0, instrumentsMax);
            if (!nombre) {
                return echec("Nombre d’instruments invalide : " + *valeur + " (attendu : de 0 à " +
                             std::to_string(instrumentsMax) + ").");
            }
            options.instruments = *nombre;
        } else if (nom == "--certificat") {
            options.certificat = *valeur;
        } else {
            options.cle = *valeur;
        }
    }
    return LectureOptions{std::move(options), {}};
}

std::string texteAide(const OptionsServeur &defaut)
{
    return "Usage : serveur-demo [options]\n"
           "Serveur HTTPS de démonstration d’ORVALUNE, sur 127.0.0.1 seulement.\n"
           "\n"
           "  --port N                 port d’écoute (défaut : " +
           std::to_string(defaut.port) +
           " ; 0 : un port libre)\n"
           "  --mise-a-jour POLITIQUE  aucune (défaut), proposee ou imposee\n"
           "  --instruments N          un marché de N instruments générés (au plus " +
           std::to_string(instrumentsMax) +
           ")\n"
           "  --certificat FICHIER     certificat du serveur, PEM (défaut : " +
           defaut.certificat +
           ")\n"
           "  --cle FICHIER            clé privée du serveur, PEM (défaut : " +
           defaut.cle +
           ")\n"
           "  -h, --help               cette aide\n"
           "\n"
           "Données : voir outils/serveur-demo/README.md (espace FAMILLE-DEMO, codes 2468 et "
           "135790).\n";
}

} // namespace orvalune::demo
