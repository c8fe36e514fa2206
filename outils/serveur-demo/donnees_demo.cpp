/*
 * Builds the demo server's data in memory: the market, the spaces with their members, the account
 * types, the version policy answers and the cleaned form of an access code. espacesDemo() feeds
 * literal accounts to membre(), which calls bord() to value their positions at the prices of
 * instrumentsDemo() and produce the JSON a member's state holds. instrumentsGeneres() makes a
 * market of any size by arithmetic, and ecrireInstrument() writes one instrument straight to text
 * without building a JSON tree. Nothing is kept between calls: each builds its result afresh, so
 * equal arguments give equal data.
 */
#include "donnees_demo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>

namespace orvalune::demo {

namespace {

// Rounds to the nearest cent, halves away from zero. The result is still a binary double, so sums
// of rounded amounts need rounding again.
double auCentime(double montant)
{
    return std::round(montant * 100.0) / 100.0;
}

// Filled by position in espacesDemo(): swapping the two numbers' order would still compile and
// silently exchange quantity and cost.
struct LigneDemo
{
    std::string symbole;
    double quantite = 0;
    std::optional<double> prixRevient; // none: shares received as a gift, no known cost
};

// The amounts one account starts from; bord() derives the totals from them. The literals in
// espacesDemo() follow this field order, and six neighbouring doubles give the compiler nothing to
// catch a swap with.
struct ComptesDemo
{
    double capitalDepart = 0;
    double liquidites = 0;
    double duJour = 0;
    double capitalMax = 0;
    double fraisPayes = 0;
    double impotsPayes = 0;
    std::vector<LigneDemo> lignes;
};

// Whole quantities are written as integers, as a server that counts shares would.
Json quantiteEnJson(double quantite)
{
    // 40 becomes the integer 40, while 2.5 stays a decimal. A whole quantity must fit a 64-bit
    // integer for the cast to be defined.
    if (quantite == std::floor(quantite)) {
        return static_cast<std::int64_t>(quantite);
    }
    return quantite;
}

// Positions are valued at the demo market's prices, so the dashboard, the market tab and the
// figures in README.md always agree.
Json bord(const ComptesDemo &comptes)
{
    // Indexed by symbol so that each line finds its price directly; were a symbol listed twice,
    // emplace would keep the first.
    std::map<std::string, InstrumentDemo> parSymbole;
    for (auto &instrument : instrumentsDemo()) {
        parSymbole.emplace(instrument.symbole, instrument);
    }
    Json positions = Json::array();
    double valeurPositions = 0;
    for (const auto &ligne : comptes.lignes) {
        // at() throws std::out_of_range for a symbol missing from instrumentsDemo(), so removing
        // an instrument there means removing it from the accounts too.
        const auto &instrument = parSymbole.at(ligne.symbole);
        // Rounded line by line before adding, so that the total is the sum of the values shown:
        // 2.5 × 1234.50 gives 3086.25.
        const double valeur = auCentime(ligne.quantite * instrument.prix);
        valeurPositions += valeur;
        Json position = {{"symbole", instrument.symbole},
                         {"nom", instrument.nom},
                         {"quantite", quantiteEnJson(ligne.quantite)},
                         {"prix", instrument.prix},
                         {"valeur", valeur}};
        // Without a known cost both keys are left out, rather than written as null or as a gain
        // counted from zero. With one, the gain may be negative: 40 × (23.10 − 27.50) gives
        // −176.00.
        if (ligne.prixRevient) {
            position["prix_revient"] = *ligne.prixRevient;
            position["plus_value_latente"] =
                auCentime(ligne.quantite * (instrument.prix - *ligne.prixRevient));
        }
        positions.push_back(std::move(position));
    }
    // Clears the tiny binary residue that adding cents as doubles can leave.
    valeurPositions = auCentime(valeurPositions);
    const double capitaux = auCentime(comptes.liquidites + valeurPositions);
    // A fraction, not a percentage, kept to six decimals: 12480.35 from a start of 10000 gives
    // 0.248035. A starting capital of zero gives 0 instead of a division by zero.
    const double performance =
        comptes.capitalDepart > 0
            ? std::round((capitaux - comptes.capitalDepart) / comptes.capitalDepart * 1e6) / 1e6
            : 0.0;
    return Json{{"capitaux", capitaux},
                {"capital_depart", comptes.capitalDepart},
                {"du_jour", comptes.duJour},
                {"performance_relative", performance},
                {"liquidites", comptes.liquidites},
                {"valeur_positions", valeurPositions},
                {"capital_max", comptes.capitalMax},
                {"positions", std::move(positions)},
                {"frais_payes", comptes.fraisPayes},
                {"impots_payes", comptes.impotsPayes}};
}

// Who the member is, again filled by position. The family name goes only to the card's holder
// line, and the code only to MembreDemo, never into the state's JSON.
struct PortraitDemo
{
    std::string id;
    std::string prenom;
    std::string nomDeFamille;
    int age = 0;
    std::string role;
    bool admin = false;
    bool pouvoirsBancaires = false;
    std::optional<std::string> offre;
    std::optional<std::string> code;
};

struct CarteDemo
{
    std::string finNumero;
    double plafond = 0;
    double depense = 0;
    bool gelee = false;
};

// Assembles a member from three parts: the portrait gives the identity and powers, the accounts go
// through bord(), and the card becomes a JSON object of its own beside the state.
MembreDemo membre(const PortraitDemo &portrait, const ComptesDemo &comptes, const CarteDemo &carte)
{
    // The only place where age has an effect beyond being copied; at exactly 18 a member is no
    // longer a minor.
    const bool mineur = portrait.age < 18;
    MembreDemo m;
    m.id = portrait.id;
    m.prenom = portrait.prenom;
    m.role = portrait.role;
    m.admin = portrait.admin;
    m.code = portrait.code;
    m.etat = Json{{"profil",
                   {{"id", portrait.id},
                    {"prenom", portrait.prenom},
                    {"age", portrait.age},
                    {"devise_affichage", "EUR"}}},
                  {"pouvoirs",
                   {{"administrateur", portrait.admin},
                    {"pouvoirs_bancaires", portrait.pouvoirsBancaires},
                    {"mineur", mineur},
                    // Under 18 no real photo, whatever the offer.
                    {"photo_reelle_autorisee", !mineur},
                    {"offre", portrait.offre ? Json(*portrait.offre) : Json(nullptr)},
                    {"role", portrait.role}}},
                  {"bord", bord(comptes)}};
    // The frozen flag is written twice, as the word in "etat" and as the boolean in "geler", both
    // from the same field so that they cannot disagree.
    m.carte = Json{{"numero_masque", "•••• •••• •••• " + carte.finNumero},
                   {"titulaire", portrait.prenom + " " + portrait.nomDeFamille},
                   {"plafond", carte.plafond},
                   {"depense", carte.depense},
                   {"etat", carte.gelee ? "gelee" : "active"},
                   {"geler", carte.gelee}};
    return m;
}

// The file names carry the 4.1.0 that politiqueVersions() announces; the two have to change
// together.
constexpr char telechargementAndroid[] = "https://orvalune.example/telecharger/orvalune-4.1.0.apk";
constexpr char telechargementWindows[] =
    "https://orvalune.example/telecharger/orvalune-4.1.0-installation.exe";
constexpr char telechargementWeb[] = "https://orvalune.example/";

} // namespace

// Fields are symbol, name, sector, price and variation. The list includes an instrument without a
// sector, one without a variation and one whose variation is a real 0.0, which is not the same as
// none. Every symbol held in espacesDemo() must be here.
std::vector<InstrumentDemo> instrumentsDemo()
{
    return {
        {"AERL", "Aérolune", "Transport", 84.32, 1.85},
        {"BRSQ", "Brasserie des Quais", "Consommation", 23.10, -2.47},
        {"CIMJ", "Cimentiers du Jura", "Industrie", 57.90, 0.0},
        {"DUNE", "Dunes Énergies", "Énergie", 112.45, 0.62},
        {"ECLT", "Éclat Pharma", "Santé", 248.70, 3.12},
        {"FORG", "Forges de l’Ouest", "Industrie", 36.05, -0.38},
        {"GLAN", "Glaneurs Bio", "Consommation", 14.82, std::nullopt},
        {"HELI", "Héliotrope Solaire", "Énergie", 9.47, 5.26},
        {"IRIS", "Iris Numérique", "Technologie", 1234.50, 0.94},
        {"JADE", "Jade Télécom", "Télécommunications", 18.36, -1.05},
        {"KRAK", "Kraken Logistique", std::nullopt, 42.18, 0.27},
        {"LUMN", "Lumen Banque", "Finance", 65.04, -0.71},
        {"MARN", "Marine Assurances", "Finance", 31.66, 0.15},
        {"NOVA", "Nova Robotique", "Technologie", 153.28, 2.04},
    };
}

// Makes instruments 1 to `nombre`; zero gives an empty list. A shorter market is the beginning of
// a longer one, since each instrument depends only on its number and on the draws before it.
std::vector<InstrumentDemo> instrumentsGeneres(std::size_t nombre)
{
    static constexpr std::array<const char *, 12> racines = {
        "Alizé",  "Boréal",  "Cobalt", "Dolmen", "Émeraude", "Faucon",
        "Granit", "Horizon", "Ivoire", "Lagune", "Mistral",  "Opale"};
    static constexpr std::array<const char *, 8> activites = {"Industries", "Énergies",   "Santé",
                                                              "Numérique",  "Transports", "Finance",
                                                              "Services",   "Matériaux"};
    // Parallel to `activites`: one index picks both the word in the name and the sector, so the
    // two tables must keep the same length and order.
    static constexpr std::array<const char *, 8> secteurs = {"Industrie",   "Énergie",   "Santé",
                                                             "Technologie", "Transport", "Finance",
                                                             "Services",    "Matériaux"};

    // A fixed linear congruential sequence: the same market at every start, on every machine.
    std::uint64_t graine = 0x4F52564C;
    auto suivant = [&graine] {
        // Unsigned arithmetic wraps modulo 2^64 by definition. The shift keeps the 31 high bits,
        // because the low bits of such a sequence repeat after short periods.
        graine = graine * 6364136223846793005ULL + 1442695040888963407ULL;
        return graine >> 33;
    };

    std::vector<InstrumentDemo> instruments;
    instruments.reserve(nombre);
    for (std::size_t i = 1; i <= nombre; ++i) {
        // Adding i / 12 shifts the activity at each turn of the roots. With i % 8 alone, a root
        // would meet only two activities, as 12 and 8 share a factor of 4; with the shift it meets
        // all eight. For i = 13: root 1, activity (13 + 1) % 8 = 6, hence "Boréal Services 13".
        const std::size_t activite = (i + i / racines.size()) % activites.size();
        InstrumentDemo instrument;
        std::string numero = std::to_string(i);
        // Padded to five digits: 13 gives G00013. The size is tested first because the subtraction
        // is unsigned and would wrap from 100000 on, where the symbol simply grows longer.
        instrument.symbole =
            "G" + std::string(numero.size() < 5 ? 5 - numero.size() : 0, '0') + numero;
        instrument.nom =
            std::string(racines[i % racines.size()]) + " " + activites[activite] + " " + numero;
        // Every eleventh instrument has no sector, so that a large market has this case too.
        if (i % 11 != 0) {
            instrument.secteur = secteurs[activite];
        }
        // From 1.00 to 5000.99, hence never zero.
        instrument.prix = 1.0 + static_cast<double>(suivant() % 500000) / 100.0;
        // From −8.00 to 8.00. Drawn even when it is then dropped, so that every instrument uses
        // exactly two draws and changing the rules below moves no later price.
        const double variation = (static_cast<double>(suivant() % 1601) - 800.0) / 100.0;
        // Multiples of 7 have no variation and the other multiples of 13 have exactly 0.0; 91, a
        // multiple of both, has none.
        if (i % 7 != 0) {
            instrument.variation = i % 13 == 0 ? 0.0 : variation;
        }
        instruments.push_back(std::move(instrument));
    }
    return instruments;
}

// Appends one JSON object to `texte` and leaves what is there untouched; separators between
// objects are the caller's. A missing sector or variation gives no key at all.
void ecrireInstrument(std::string &texte, const InstrumentDemo &instrument)
{
    auto chaine = [&texte](const std::string &valeur) {
        texte += '"';
        for (const char c : valeur) {
            if (c == '"' || c == '\\') {
                texte += '\\';
                // Only quotes, backslashes and control characters need escaping in JSON. Bytes of
                // accented letters pass through unchanged, so the text must already be UTF-8; the
                // cast to unsigned char below keeps them from comparing as negative, where char is
                // signed, and being taken for control characters.
                texte += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char echappe[8];
                std::snprintf(echappe, sizeof echappe, "\\u%04x", static_cast<unsigned>(c));
                texte += echappe;
            } else {
                texte += c;
            }
        }
        texte += '"';
    };
    // Shortest form that reads back to the same double, with ".0" on whole values as
    // nlohmann::json writes them.
    auto nombre = [&texte](double valeur) {
        // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
        // The value must be finite, as JSON has no infinity or NaN.
        char chiffres[32];
        const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, valeur).ptr;
        const std::string_view ecrit(chiffres, static_cast<std::size_t>(fin - chiffres));
        texte += ecrit;
        // 0.0 comes out as "0" and gets its ".0"; 57.9 has a point already, and 100000 is written
        // "1e+05", where a suffix would break the number.
        if (ecrit.find_first_of(".e") == std::string_view::npos) {
            texte += ".0";
        }
    };
    texte += R"({"symbole":)";
    chaine(instrument.symbole);
    texte += R"(,"nom":)";
    chaine(instrument.nom);
    if (instrument.secteur) {
        texte += R"(,"secteur":)";
        chaine(*instrument.secteur);
    }
    texte += R"(,"prix":)";
    nombre(instrument.prix);
    if (instrument.variation) {
        texte += R"(,"variation":)";
        nombre(*instrument.variation);
    }
    texte += '}';
}

// Three spaces chosen for their differences: a family with adult and child members, a class, and a
// space with no member at all. Only the starting figures are given here; totals, performance and
// minority are computed by membre() and bord().
std::vector<EspaceDemo> espacesDemo()
{
    EspaceDemo famille{"FAMILLE-DEMO", "esp-famille-martin", "Famille Martin", "familial", {}};
    // Positions worth 3086.25 + 924.00 + 2487.00 + 1264.80 = 7762.05, and 12480.35 with the cash.
    // The four lines show a gain, a loss, a gain and an exact zero.
    famille.membres.push_back(membre(
        {"camille", "Camille", "Martin", 41, "parent", true, true, "Famille Premium", "2468"},
        {10000.0,
         4718.30,
         0.0124,
         1000000.0,
         38.50,
         112.74,
         {{"IRIS", 2.5, 1100.00}, {"BRSQ", 40, 27.50}, {"ECLT", 10, 210.00}, {"AERL", 15, 84.32}}},
        {"4821", 1500.0, 642.18, false}));
    // A child's account with fractional shares, a gift without a cost and a frozen card: 576.90 of
    // positions and 498.35 in cash make 1075.25.
    famille.membres.push_back(
        membre({"leo", "Léo", "Martin", 12, "enfant", false, false, std::nullopt, "135790"},
               {1000.0,
                498.35,
                -0.0087,
                1000000.0,
                4.20,
                0.0,
                {{"HELI", 30, 8.20}, {"NOVA", 0.75, 160.00}, {"GLAN", 12, std::nullopt}}},
               {"7305", 50.0, 12.40, true}));
    // No personal code and no position: bord() then gives an empty array and a performance of 0.
    famille.membres.push_back(
        membre({"ines", "Inès", "Martin", 9, "enfant", false, false, std::nullopt, std::nullopt},
               {500.0, 500.0, 0.0, 1000000.0, 0.0, 0.0, {}}, {"9164", 20.0, 0.0, false}));

    EspaceDemo ecole{
        "ECOLE-DEMO", "esp-ecole-jules-ferry", "École Jules-Ferry — CM2 B", "scolaire", {}};
    ecole.membres.push_back(
        membre({"bernard", "Hélène", "Bernard", 38, "enseignant", true, false, "Classe", "1357"},
               {5000.0, 5000.0, 0.0, 1000000.0, 0.0, 0.0, {}}, {"3390", 0.0, 0.0, true}));
    ecole.membres.push_back(membre(
        {"nora", "Nora", "Haddad", 10, "eleve", false, false, std::nullopt, "2580"},
        {1000.0, 732.70, 0.0051, 1000000.0, 1.10, 0.0, {{"DUNE", 2, 105.00}, {"MARN", 1, 30.00}}},
        {"5512", 0.0, 0.0, true}));

    EspaceDemo vide{"VIDE-DEMO", "esp-club-tilleuls", "Club des Tilleuls", "associatif", {}};

    return {std::move(famille), std::move(ecole), std::move(vide)};
}

Json typesDeCompte()
{
    // nlohmann::json turns a braced list into an object when every entry is a pair starting with a
    // string, and into an array otherwise. The entries of "types" are objects, so it stays an
    // array.
    return Json{{"page",
                 {{"types",
                   {{{"id", "familial"}, {"libelle", "Famille"}},
                    {{"id", "individuel"}, {"libelle", "Individuel"}},
                    {{"id", "universitaire"}, {"libelle", "Université"}},
                    {{"id", "associatif"}, {"libelle", "Association"}},
                    {{"id", "scolaire"}, {"libelle", "École"}}}}}}};
}

// The answers differ mainly by the minimum version: it stays at 4.0.0 when an update is offered
// and rises to 4.1.0, the announced version itself, when it is imposed.
Json politiqueVersions(PolitiqueMiseAJour politique)
{
    const Json ouTelecharger = {{"android", telechargementAndroid},
                                {"windows", telechargementWindows},
                                {"web", telechargementWeb}};
    switch (politique) {
    case PolitiqueMiseAJour::aucune:
        return Json{{"version", "4.0.1"},
                    {"reference", "4.0.1+demo"},
                    {"version_minimale_securite", "4.0.0"},
                    {"mise_a_jour", {{"nature", "aucune"}}}};
    case PolitiqueMiseAJour::proposee:
        return Json{{"version", "4.1.0"},
                    {"reference", "4.1.0+demo"},
                    {"version_minimale_securite", "4.0.0"},
                    {"mise_a_jour",
                     {{"nature", "securite"},
                      {"motif", "La 4.1.0 protège mieux le fichier des témoins sur l’appareil."},
                      {"ou_telecharger", ouTelecharger}}}};
    case PolitiqueMiseAJour::imposee:
        // Leaves the switch for the answer below, so the function returns a value on every path.
        break;
    }
    // Each sentence is used twice in the answer, beside the minimum version and in "mise_a_jour";
    // one variable keeps the two copies identical.
    const char *motif = "Corrige la reprise d’une session après une déconnexion.";
    const char *faille = "Rouvrir la session d’un autre membre sur un appareil partagé.";
    return Json{
        {"version", "4.1.0"},
        {"reference", "4.1.0+demo"},
        {"version_minimale_securite", "4.1.0"},
        {"version_minimale_securite_motif", {{"motif", motif}, {"faille_permettrait", faille}}},
        {"mise_a_jour",
         {{"nature", "securite"},
          {"nature_declaree", "securite"},
          {"motif", motif},
          {"faille_permettrait", faille},
          {"peut_fermer_session", true},
          {"refus",
           {"Connexion des versions antérieures à 4.1.0",
            "Reprise d’une session sans code personnel"}},
          {"ou_telecharger", ouTelecharger}}}};
}

// Trims both ends and puts letters in upper case, so " famille-demo " gives "FAMILLE-DEMO". Spaces
// inside the code are kept.
std::string codeNormalise(const std::string &code)
{
    // Taken as unsigned char because std::isspace is undefined for negative values, which bytes of
    // accented letters can be.
    auto espace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto debut = std::find_if_not(code.begin(), code.end(), espace);
    // The backward search stops at `debut`, so a code that is empty or all spaces gives an empty
    // range, not one whose end comes before its beginning.
    auto fin =
        std::find_if_not(code.rbegin(), std::string::const_reverse_iterator(debut), espace).base();
    std::string resultat(debut, fin);
    for (auto &c : resultat) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return resultat;
}

} // namespace orvalune::demo
