#include "decodage.h"

#include "json.h"
#include "phrases_api.h"

#include <QChar>

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace orvalune {

namespace {

enum class Texte { blanc, nonBlanc, malEncode };

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), checked in place: the
// body is never copied into UTF-16 for it. Blank: only white space, as QString::trimmed sees it.
Texte examinerUtf8(QByteArrayView octets)
{
    const auto *p = reinterpret_cast<const unsigned char *>(octets.data());
    const auto *const fin = p + octets.size();
    bool blanc = true;
    while (p < fin) {
        // Once a visible character has been seen, runs of ASCII need no look: eight bytes at a
        // time, nearly the whole of a large answer.
        if (!blanc) {
            while (fin - p >= 8) {
                std::uint64_t huit = 0;
                std::memcpy(&huit, p, 8);
                if ((huit & 0x8080808080808080U) != 0)
                    break;
                p += 8;
            }
            if (p == fin)
                break;
        }
        const unsigned char premier = *p;
        if (premier < 0x80) {
            if (blanc && !QChar::isSpace(char32_t(premier)))
                blanc = false;
            ++p;
            continue;
        }
        int suite = 0;
        char32_t point = 0;
        char32_t minimum = 0;
        if ((premier & 0xE0) == 0xC0) {
            suite = 1;
            point = premier & 0x1F;
            minimum = 0x80;
        } else if ((premier & 0xF0) == 0xE0) {
            suite = 2;
            point = premier & 0x0F;
            minimum = 0x800;
        } else if ((premier & 0xF8) == 0xF0) {
            suite = 3;
            point = premier & 0x07;
            minimum = 0x10000;
        } else {
            return Texte::malEncode;
        }
        if (fin - p <= suite)
            return Texte::malEncode;
        for (int i = 1; i <= suite; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return Texte::malEncode;
            point = (point << 6) | (p[i] & 0x3F);
        }
        if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return Texte::malEncode;
        if (blanc && !QChar::isSpace(point))
            blanc = false;
        p += suite + 1;
    }
    return blanc ? Texte::blanc : Texte::nonBlanc;
}

// nlohmann's SAX interface, building the tree as nlohmann's own parser does (a value goes where
// the open container or the last key says), with the nesting bounded and the stop token heard
// while parsing. Unlike the callback parser, nothing is scanned again when a container ends.
class Constructeur
{
public:
    Constructeur(int niveauxMax, std::stop_token arret)
        : m_niveauxMax(niveauxMax)
        , m_arret(std::move(arret))
    {
    }

    bool null() { return placer(Json(nullptr)); }
    bool boolean(bool valeur) { return placer(Json(valeur)); }
    bool number_integer(Json::number_integer_t valeur) { return placer(Json(valeur)); }
    bool number_unsigned(Json::number_unsigned_t valeur) { return placer(Json(valeur)); }
    bool number_float(Json::number_float_t valeur, const Json::string_t &)
    {
        return placer(Json(valeur));
    }
    bool string(Json::string_t &valeur) { return placer(Json(std::move(valeur))); }
    bool binary(Json::binary_t &) { return false; } // never in a JSON text

    bool start_object(std::size_t) { return ouvrir(Json::value_t::object); }
    bool start_array(std::size_t) { return ouvrir(Json::value_t::array); }
    bool end_object() { return fermer(); }
    bool end_array() { return fermer(); }

    bool key(Json::string_t &cle)
    {
        auto &membres = m_ouverts.back()->get_ref<Json::object_t &>();
        // A key given twice keeps the later value, as nlohmann's own parser does.
        m_place = &membres[std::move(cle)];
        return true;
    }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &)
    {
        return false;
    }

    [[nodiscard]] Json prendre() { return std::move(m_racine); }

private:
    // Where the next value goes. A pointer into a list stays valid while that value is open:
    // nothing is added to the list until the value has ended.
    Json *emplacement()
    {
        if (m_ouverts.empty())
            return &m_racine;
        Json *parent = m_ouverts.back();
        if (parent->is_array()) {
            auto &elements = parent->get_ref<Json::array_t &>();
            elements.emplace_back();
            return &elements.back();
        }
        return m_place;
    }

    bool placer(Json &&valeur)
    {
        *emplacement() = std::move(valeur);
        return continuer();
    }

    bool ouvrir(Json::value_t nature)
    {
        if (std::ssize(m_ouverts) >= m_niveauxMax)
            return false;
        Json *conteneur = emplacement();
        *conteneur = Json(nature);
        m_ouverts.push_back(conteneur);
        return continuer();
    }

    bool fermer()
    {
        m_ouverts.pop_back();
        return continuer();
    }

    // The stop token is an atomic read: heard every few thousand events, well under a
    // millisecond apart.
    bool continuer() { return (++m_evenements & 0xFFFU) != 0 || !m_arret.stop_requested(); }

    const int m_niveauxMax;
    const std::stop_token m_arret;
    Json m_racine;
    std::vector<Json *> m_ouverts;
    Json *m_place = nullptr;
    std::uint32_t m_evenements = 0;
};

ResultatDecodage echec(QString texte)
{
    return {std::nullopt, std::move(texte)};
}

} // namespace

std::optional<Json> analyserJson(QByteArrayView octets, int niveauxMax, std::stop_token arret)
{
    Constructeur constructeur(niveauxMax, std::move(arret));
    if (!Json::sax_parse(octets.begin(), octets.end(), &constructeur))
        return std::nullopt;
    return constructeur.prendre();
}

bool identiques(const Json &a, const Json &b)
{
    // Each frame walks two containers of the same kind and size side by side.
    struct Cadre
    {
        Json::const_iterator a;
        Json::const_iterator finA;
        Json::const_iterator b;
        bool objet;
    };
    std::vector<Cadre> pile;
    const auto comparer = [&pile](const Json &x, const Json &y) {
        // Whole numbers are written by their value, whether the parser kept them signed ("-0")
        // or unsigned ("0"): only their value tells them apart.
        if (x.is_number_integer() && y.is_number_integer() && x.type() != y.type()) {
            const Json &signe = x.is_number_unsigned() ? y : x;
            const Json &nonSigne = x.is_number_unsigned() ? x : y;
            const auto valeur = signe.get<Json::number_integer_t>();
            return valeur >= 0 && static_cast<Json::number_unsigned_t>(valeur) ==
                                      nonSigne.get<Json::number_unsigned_t>();
        }
        if (x.type() != y.type())
            return false;
        switch (x.type()) {
        case Json::value_t::object:
        case Json::value_t::array:
            if (x.size() != y.size())
                return false;
            pile.push_back({x.cbegin(), x.cend(), y.cbegin(), x.is_object()});
            return true;
        case Json::value_t::number_float:
            return std::bit_cast<std::uint64_t>(x.get<double>()) ==
                   std::bit_cast<std::uint64_t>(y.get<double>());
        case Json::value_t::number_integer:
            return x.get<Json::number_integer_t>() == y.get<Json::number_integer_t>();
        case Json::value_t::number_unsigned:
            return x.get<Json::number_unsigned_t>() == y.get<Json::number_unsigned_t>();
        case Json::value_t::string:
            return x.get_ref<const Json::string_t &>() == y.get_ref<const Json::string_t &>();
        case Json::value_t::boolean:
            return x.get<bool>() == y.get<bool>();
        case Json::value_t::null:
        case Json::value_t::discarded:
            return true;
        case Json::value_t::binary:
            return x == y;
        }
        return false;
    };
    if (!comparer(a, b))
        return false;
    while (!pile.empty()) {
        Cadre &cadre = pile.back();
        if (cadre.a == cadre.finA) {
            pile.pop_back();
            continue;
        }
        const auto ia = cadre.a++;
        const auto ib = cadre.b++;
        // Objects are maps: equal objects list their keys in the same order.
        if (cadre.objet && ia.key() != ib.key())
            return false;
        // `cadre` may move when a frame is pushed: it is not used past this call.
        if (!comparer(*ia, *ib))
            return false;
    }
    return true;
}

ExamenCorps examinerCorps(QByteArrayView corps)
{
    if (corps.size() > tailleReponseMaximum)
        return {ExamenCorps::Nature::refuse, phrase(Echec::tropVolumineux)};
    const Texte texte = examinerUtf8(corps);
    if (texte == Texte::malEncode)
        return {ExamenCorps::Nature::refuse, phrase(Echec::malEncode)};
    if (texte == Texte::blanc)
        return {ExamenCorps::Nature::blanc, {}};
    // The parser takes a NUL for the end of the text and would accept "123\0garbage" as 123;
    // no JSON text holds a raw NUL anyway.
    if (corps.contains('\0'))
        return {ExamenCorps::Nature::refuse, phrase(Echec::pasDuJson)};
    return {};
}

ResultatDecodage decoderJson(QByteArrayView corps, std::stop_token arret)
{
    if (arret.stop_requested())
        return echec(phrase(Echec::pasDuJson));
    ExamenCorps examen = examinerCorps(corps);
    if (examen.nature == ExamenCorps::Nature::refuse)
        return echec(std::move(examen.erreur));
    if (examen.nature == ExamenCorps::Nature::blanc)
        return {Json::object(), {}};

    std::optional<Json> valeur;
    try {
        valeur = analyserJson(corps, profondeurJsonMaximum, std::move(arret));
    } catch (const std::bad_alloc &) {
        // The tree of an answer under the size cap did not fit in memory.
        return echec(phrase(Echec::tropVolumineux));
    }
    if (!valeur)
        return echec(phrase(Echec::pasDuJson));
    if (valeur->is_object())
        return {std::move(valeur), {}};
    Json enveloppe = Json::object();
    enveloppe["donnees"] = std::move(*valeur);
    return {std::move(enveloppe), {}};
}

} // namespace orvalune
