#include "marche.h"

#include "phrases_api.h"

#include "json.h"
#include "texte_serveur.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvalune {

namespace {

// The keys Instrument::depuisJson reads; every other key of an entry is skipped.
enum class Champ { autre, symbole, id, nom, prix, variation, variationPct, secteur };

Champ champDe(const std::string &cle)
{
    switch (cle.size()) {
    case 2:
        return cle == "id" ? Champ::id : Champ::autre;
    case 3:
        return cle == "nom" ? Champ::nom : Champ::autre;
    case 4:
        return cle == "prix" ? Champ::prix : Champ::autre;
    case 7:
        return cle == "symbole" ? Champ::symbole : cle == "secteur" ? Champ::secteur : Champ::autre;
    case 9:
        return cle == "variation" ? Champ::variation : Champ::autre;
    case 13:
        return cle == "variation_pct" ? Champ::variationPct : Champ::autre;
    default:
        return Champ::autre;
    }
}

bool blancAscii(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

// texte() of a JSON text. Nearly every text the server sends starts and ends with a visible
// ASCII character: nothing to trim, so it is converted once instead of copied three times.
std::optional<QString> texteDe(const std::string &brut)
{
    if (!brut.empty()) {
        const auto premier = static_cast<unsigned char>(brut.front());
        const auto dernier = static_cast<unsigned char>(brut.back());
        if (premier < 0x80 && dernier < 0x80 && !blancAscii(premier) && !blancAscii(dernier))
            return QString::fromUtf8(brut.data(), static_cast<qsizetype>(brut.size()));
    }
    return texte(Json(brut));
}

// One entry of "instruments" as it is read: a key given twice keeps its last value, as it does
// in the decoded tree.
struct Entree
{
    std::optional<QString> symbole;
    std::optional<QString> id;
    std::optional<QString> nom;
    std::optional<QString> secteur;
    double prix = 0;
    // Absent or null: none.
    std::optional<double> variation;
    std::optional<double> variationPct;
};

// nlohmann's SAX interface: the parser's events, in the order of the text. The decoding's rules
// hold because the parser is the same one decoderJson uses; only the tree is not built, except
// for an entry's field whose value is a list or an object (its text form is its JSON, which
// needs the value whole).
class Lecteur
{
public:
    bool null() { return scalaire(Json()); }
    bool boolean(bool valeur) { return scalaire(Json(valeur)); }
    bool number_integer(Json::number_integer_t valeur) { return scalaire(Json(valeur)); }
    bool number_unsigned(Json::number_unsigned_t valeur) { return scalaire(Json(valeur)); }
    bool number_float(Json::number_float_t valeur, const Json::string_t &)
    {
        return scalaire(Json(valeur));
    }
    bool binary(Json::binary_t &) { return true; } // never in a JSON text

    bool string(Json::string_t &valeur)
    {
        switch (destination()) {
        case Destination::arbre:
            ajouterDansArbre(Json(valeur));
            break;
        case Destination::instruments:
            remplacerLaListe(false);
            break;
        case Destination::champ:
            affecterTexte(valeur);
            break;
        case Destination::aucune:
            break;
        }
        return true;
    }

    bool start_object(std::size_t) { return ouvrir(true); }
    bool start_array(std::size_t) { return ouvrir(false); }
    bool end_object() { return fermer(); }
    bool end_array() { return fermer(); }

    bool key(Json::string_t &cle)
    {
        if (!m_pile.empty())
            m_cleArbre = cle;
        else if (m_ouverts == 1)
            m_cleInstruments = cle == "instruments";
        else if (m_ouverts == 3 && m_dansEntree)
            m_champ = champDe(cle);
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

    [[nodiscard]] QList<Instrument> prendre()
    {
        // The list grew by steps while reading: what it holds stays for as long as the market
        // is shown, not the room it made for more.
        m_instruments.squeeze();
        return std::move(m_instruments);
    }

private:
    enum class Destination { aucune, arbre, instruments, champ };

    // Where the value that comes next goes. The levels: 1 the members of the answer, 2 the
    // entries of "instruments", 3 the fields of an entry.
    [[nodiscard]] Destination destination() const
    {
        if (!m_pile.empty())
            return Destination::arbre;
        if (m_ouverts == 1 && m_cleInstruments)
            return Destination::instruments;
        if (m_ouverts == 3 && m_dansEntree && m_champ != Champ::autre)
            return Destination::champ;
        return Destination::aucune;
    }

    bool scalaire(const Json &valeur)
    {
        switch (destination()) {
        case Destination::arbre:
            ajouterDansArbre(valeur);
            break;
        case Destination::instruments:
            remplacerLaListe(false);
            break;
        case Destination::champ:
            affecter(valeur);
            break;
        case Destination::aucune:
            break;
        }
        return true;
    }

    bool ouvrir(bool objet)
    {
        if (!profondeurAdmise(m_ouverts))
            return false;
        switch (destination()) {
        case Destination::arbre:
            ouvrirDansArbre(objet);
            break;
        case Destination::instruments:
            remplacerLaListe(!objet);
            break;
        case Destination::champ:
            m_arbre = objet ? Json::object() : Json::array();
            m_pile.push_back(&m_arbre);
            break;
        case Destination::aucune:
            if (m_ouverts == 2 && m_dansListe && objet) {
                m_entree = Entree();
                m_champ = Champ::autre;
                m_dansEntree = true;
            }
            break;
        }
        ++m_ouverts;
        return true;
    }

    bool fermer()
    {
        --m_ouverts;
        if (!m_pile.empty()) {
            m_pile.pop_back();
            if (m_pile.empty()) {
                affecter(m_arbre);
                m_arbre = Json();
            }
        } else if (m_ouverts == 2 && m_dansEntree) {
            m_dansEntree = false;
            terminerEntree();
        } else if (m_ouverts == 1 && m_dansListe) {
            m_dansListe = false;
        }
        return true;
    }

    // A later "instruments" replaces an earlier one, as it does in the tree.
    void remplacerLaListe(bool liste)
    {
        m_cleInstruments = false;
        m_instruments.clear();
        m_dansListe = liste;
    }

    // The text field the current key fills; null for a number field or an ignored key.
    std::optional<QString> *champTexte()
    {
        switch (m_champ) {
        case Champ::symbole:
            return &m_entree.symbole;
        case Champ::id:
            return &m_entree.id;
        case Champ::nom:
            return &m_entree.nom;
        case Champ::secteur:
            return &m_entree.secteur;
        default:
            return nullptr;
        }
    }

    void affecter(const Json &valeur)
    {
        if (std::optional<QString> *cible = champTexte()) {
            *cible = texte(valeur);
            return;
        }
        switch (m_champ) {
        case Champ::prix:
            m_entree.prix = decimal(valeur);
            break;
        case Champ::variation:
            m_entree.variation = valeur.is_null() ? std::nullopt : std::optional(decimal(valeur));
            break;
        case Champ::variationPct:
            m_entree.variationPct =
                valeur.is_null() ? std::nullopt : std::optional(decimal(valeur));
            break;
        default:
            break;
        }
    }

    void affecterTexte(const std::string &valeur)
    {
        if (std::optional<QString> *cible = champTexte())
            *cible = m_champ == Champ::secteur ? secteurDe(valeur) : texteDe(valeur);
        else
            // A number sent as a text: rare enough to go through the general reader.
            affecter(Json(valeur));
    }

    // A market has a handful of sectors for thousands of instruments: each is read once and its
    // text shared, which spares an allocation per entry and the memory of as many copies.
    std::optional<QString> secteurDe(const std::string &valeur)
    {
        if (const auto connu = m_secteurs.find(valeur); connu != m_secteurs.end())
            return connu->second;
        std::optional<QString> lu = texteDe(valeur);
        if (m_secteurs.size() < secteursRetenus)
            m_secteurs.emplace(valeur, lu);
        return lu;
    }

    void terminerEntree()
    {
        std::optional<QString> &symbole = m_entree.symbole ? m_entree.symbole : m_entree.id;
        if (!symbole)
            return;
        // The texts a row shows, within the bound of every server text, as Instrument::depuisJson
        // gives them.
        QString symboleBorne = bornerTexteServeur(std::move(*symbole));
        QString nom = m_entree.nom ? bornerTexteServeur(std::move(*m_entree.nom)) : symboleBorne;
        if (m_entree.secteur)
            *m_entree.secteur = bornerTexteServeur(std::move(*m_entree.secteur));
        m_instruments.append(
            Instrument(std::move(symboleBorne), std::move(nom), m_entree.prix,
                       m_entree.variation ? m_entree.variation : m_entree.variationPct,
                       std::move(m_entree.secteur)));
    }

    void ouvrirDansArbre(bool objet)
    {
        Json *parent = m_pile.back();
        Json *enfant = nullptr;
        if (parent->is_array()) {
            parent->push_back(objet ? Json::object() : Json::array());
            enfant = &parent->back();
        } else {
            enfant = &((*parent)[m_cleArbre] = objet ? Json::object() : Json::array());
        }
        m_pile.push_back(enfant);
    }

    void ajouterDansArbre(Json valeur)
    {
        Json *parent = m_pile.back();
        if (parent->is_array())
            parent->push_back(std::move(valeur));
        else
            (*parent)[m_cleArbre] = std::move(valeur);
    }

    QList<Instrument> m_instruments;
    // Containers open around the next event.
    int m_ouverts = 0;
    // The last member of the answer read was "instruments", its value not yet.
    bool m_cleInstruments = false;
    // Inside the list of "instruments", and inside one of its objects.
    bool m_dansListe = false;
    bool m_dansEntree = false;
    Entree m_entree;
    Champ m_champ = Champ::autre;
    // A field's list or object, built whole; the open containers of it, innermost last.
    Json m_arbre;
    std::vector<Json *> m_pile;
    std::string m_cleArbre;
    static constexpr std::size_t secteursRetenus = 256;
    std::unordered_map<std::string, std::optional<QString>> m_secteurs;
};

} // namespace

CorpsLu<QList<Instrument>> lireMarche(QByteArrayView corps)
{
    ExamenCorps examen = examinerCorps(corps);
    if (examen.nature == ExamenCorps::Nature::refuse)
        return {std::nullopt, std::move(examen.erreur)};
    if (examen.nature == ExamenCorps::Nature::blanc)
        return {QList<Instrument>(), {}};
    Lecteur lecteur;
    // Strict: the text must end after the value, as decoderJson demands.
    if (!Json::sax_parse(corps.begin(), corps.end(), &lecteur))
        return {std::nullopt, phrase(Echec::pasDuJson)};
    return {lecteur.prendre(), {}};
}

} // namespace orvalune
