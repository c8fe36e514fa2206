#include "decodage.h"

#include <QChar>

#include <cstdint>
#include <cstring>
#include <utility>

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

struct TropProfond
{
};

ResultatDecodage echec(QString texte)
{
    return {std::nullopt, std::move(texte)};
}

} // namespace

QString textePasDuJson()
{
    return QStringLiteral("Réponse illisible du serveur (ce n’est pas du JSON).");
}

QString texteMalEncode()
{
    return QStringLiteral("Réponse illisible du serveur (texte mal encodé).");
}

QString texteTropVolumineux()
{
    return QStringLiteral("La réponse du serveur est trop volumineuse : requête abandonnée.");
}

ExamenCorps examinerCorps(QByteArrayView corps)
{
    if (corps.size() > tailleReponseMaximum)
        return {ExamenCorps::Nature::refuse, texteTropVolumineux()};
    const Texte texte = examinerUtf8(corps);
    if (texte == Texte::malEncode)
        return {ExamenCorps::Nature::refuse, texteMalEncode()};
    if (texte == Texte::blanc)
        return {ExamenCorps::Nature::blanc, {}};
    // The parser takes a NUL for the end of the text and would accept "123\0garbage" as 123;
    // no JSON text holds a raw NUL anyway.
    if (corps.contains('\0'))
        return {ExamenCorps::Nature::refuse, textePasDuJson()};
    return {};
}

ResultatDecodage decoderJson(QByteArrayView corps, std::stop_token arret)
{
    ExamenCorps examen = examinerCorps(corps);
    if (examen.nature == ExamenCorps::Nature::refuse)
        return echec(std::move(examen.erreur));
    if (examen.nature == ExamenCorps::Nature::blanc)
        return {Json::object(), {}};

    const Json::parser_callback_t limite = [&arret](int profondeur, Json::parse_event_t evenement,
                                              Json &) {
        // `profondeur` counts the containers around the one that starts: 0 for the outermost.
        if ((evenement == Json::parse_event_t::object_start ||
             evenement == Json::parse_event_t::array_start) &&
            !profondeurAdmise(profondeur))
            throw TropProfond{};
        if (arret.stop_requested())
            throw TropProfond{};
        return true;
    };
    Json valeur;
    try {
        valeur = Json::parse(corps.begin(), corps.end(), limite);
    } catch (const TropProfond &) {
        return echec(textePasDuJson());
    } catch (const Json::exception &) {
        return echec(textePasDuJson());
    }
    if (valeur.is_object())
        return {std::move(valeur), {}};
    Json enveloppe = Json::object();
    enveloppe["donnees"] = std::move(valeur);
    return {std::move(enveloppe), {}};
}

} // namespace orvalune
