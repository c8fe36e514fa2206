#include "lecteurs.h"

#include "json.h"

#include <QTextBoundaryFinder>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

using namespace Qt::StringLiterals;

namespace orvalune {

namespace {

// QChar::isSpace covers Unicode white space; the byte order mark is not white space for Qt but
// servers and editors leave it at the start of texts.
bool estBlanc(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

QString rogner(const QString &texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && estBlanc(texte.at(debut)))
        ++debut;
    while (fin > debut && estBlanc(texte.at(fin - 1)))
        --fin;
    return texte.sliced(debut, fin - debut);
}

// The shortest digits that read back as the same double (std::to_chars guarantees it, the
// Grisu2 output of nlohmann's dump does not always), laid out as nlohmann does: plain notation
// with at least one decimal from 0.0001 up to 1e15 excluded, exponent notation outside, where the
// exponent already marks a decimal ("1e+300", "1e-7": without the zero padding of printf).
QString texteDecimal(double valeur)
{
    if (std::isnan(valeur))
        return u"NaN"_s;
    if (std::isinf(valeur))
        return valeur < 0 ? u"-Infinity"_s : u"Infinity"_s;

    char tampon[64];
    const auto resultat =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::scientific);
    std::string_view scientifique(tampon, resultat.ptr);

    std::string sortie;
    if (scientifique.front() == '-') {
        sortie += '-';
        scientifique.remove_prefix(1);
    }
    const auto e = scientifique.find('e');
    std::string chiffres;
    for (const char c : scientifique.substr(0, e)) {
        if (c != '.')
            chiffres += c;
    }
    std::string_view texteExposant = scientifique.substr(e + 1);
    if (texteExposant.front() == '+')
        texteExposant.remove_prefix(1);
    int exposant = 0;
    std::from_chars(texteExposant.data(), texteExposant.data() + texteExposant.size(), exposant);

    const int nombre = static_cast<int>(chiffres.size());
    const int point = exposant + 1; // digits before the decimal point
    constexpr int pointMin = -4;
    constexpr int pointMax = 15;
    if (nombre <= point && point <= pointMax) {
        sortie += chiffres;
        sortie.append(static_cast<std::size_t>(point - nombre), '0');
        sortie += ".0";
    } else if (0 < point && point <= pointMax) {
        sortie += chiffres.substr(0, static_cast<std::size_t>(point));
        sortie += '.';
        sortie += chiffres.substr(static_cast<std::size_t>(point));
    } else if (pointMin < point && point <= 0) {
        sortie += "0.";
        sortie.append(static_cast<std::size_t>(-point), '0');
        sortie += chiffres;
    } else {
        sortie += chiffres.front();
        if (nombre > 1) {
            sortie += '.';
            sortie += chiffres.substr(1);
        }
        sortie += exposant < 0 ? "e-" : "e+";
        sortie += std::to_string(std::abs(exposant));
    }
    return QString::fromLatin1(sortie);
}

// The text form of any value, untrimmed; null gives the empty text.
QString formeTexte(const Json &valeur)
{
    switch (valeur.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::string:
        return QString::fromStdString(valeur.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return valeur.get<bool>() ? u"true"_s : u"false"_s;
    case Json::value_t::number_integer:
        return QString::number(valeur.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(valeur.get<std::uint64_t>());
    case Json::value_t::number_float:
        return texteDecimal(valeur.get<double>());
    case Json::value_t::object:
    case Json::value_t::array:
    case Json::value_t::binary:
        // The replacing handler keeps a text built in memory with broken UTF-8 from throwing.
        return QString::fromStdString(valeur.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    return {};
}

qint64 saturer(double valeur)
{
    constexpr double deuxPuissance63 = 9223372036854775808.0;
    if (std::isnan(valeur))
        return 0;
    if (valeur >= deuxPuissance63)
        return std::numeric_limits<qint64>::max();
    if (valeur < -deuxPuissance63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(valeur); // truncates toward zero
}

// Takes one leading '+' or '-' off the text; true when it was '-'.
bool retirerSigne(std::string_view &reste)
{
    if (reste.empty() || (reste.front() != '+' && reste.front() != '-'))
        return false;
    const bool negatif = reste.front() == '-';
    reste.remove_prefix(1);
    return negatif;
}

// Optional sign, then decimal digits or 0x/0X and hexadecimal digits, on an already trimmed
// text. A text that does not fit 64 bits is as unreadable as one that does not parse: 0.
qint64 lireEntier(const QString &texte)
{
    const std::string octets = texte.toStdString();
    std::string_view reste = octets;
    const bool negatif = retirerSigne(reste);
    int base = 10;
    if (reste.size() > 2 && reste[0] == '0' && (reste[1] == 'x' || reste[1] == 'X')) {
        base = 16;
        reste.remove_prefix(2);
    }
    // from_chars on an unsigned type refuses signs, so "+-5" and "0x-5" stay unreadable.
    std::uint64_t grandeur = 0;
    const auto resultat =
        std::from_chars(reste.data(), reste.data() + reste.size(), grandeur, base);
    if (reste.empty() || resultat.ec != std::errc() || resultat.ptr != reste.data() + reste.size())
        return 0;

    constexpr auto maximum = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
    if (!negatif)
        return grandeur <= maximum ? static_cast<qint64>(grandeur) : 0;
    if (grandeur <= maximum)
        return -static_cast<qint64>(grandeur);
    return grandeur == maximum + 1 ? std::numeric_limits<qint64>::min() : 0;
}

// Optional sign, digits with a point, optional exponent, on an already trimmed text. Texts such
// as "nan" or "inf", which std::from_chars would accept, and values beyond the double range give
// 0: the server never sends them, and a price shown as 0 is less misleading than "inf".
double lireDecimal(const QString &texte)
{
    const std::string octets = texte.toStdString();
    std::string_view reste = octets;
    const bool negatif = retirerSigne(reste);
    // A digit or a point first keeps out "nan" and "inf"; from_chars then has to use every
    // character, so "12,5" or "1e" are refused rather than read in part.
    if (reste.empty() || !(reste.front() == '.' || (reste.front() >= '0' && reste.front() <= '9')))
        return 0;
    double valeur = 0;
    const auto resultat = std::from_chars(reste.data(), reste.data() + reste.size(), valeur,
                                          std::chars_format::general);
    if (resultat.ec != std::errc() || resultat.ptr != reste.data() + reste.size())
        return 0;
    return negatif ? -valeur : valeur;
}

} // namespace

std::optional<QString> texte(const Json &valeur)
{
    if (valeur.is_null() || valeur.is_discarded())
        return std::nullopt;
    QString lu = rogner(formeTexte(valeur));
    if (lu.isEmpty())
        return std::nullopt;
    return lu;
}

qint64 entier(const Json &valeur)
{
    if (valeur.is_number_integer() && !valeur.is_number_unsigned())
        return valeur.get<std::int64_t>();
    if (valeur.is_number_unsigned()) {
        const auto grandeur = valeur.get<std::uint64_t>();
        constexpr auto maximum = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
        return grandeur <= maximum ? static_cast<qint64>(grandeur)
                                   : std::numeric_limits<qint64>::max();
    }
    if (valeur.is_number_float())
        return saturer(valeur.get<double>());
    return lireEntier(rogner(formeTexte(valeur)));
}

double decimal(const Json &valeur)
{
    if (valeur.is_number()) {
        // Only a value built in memory can hold these: the parser refuses them.
        const double nombre = valeur.get<double>();
        return std::isfinite(nombre) ? nombre : 0;
    }
    return lireDecimal(rogner(formeTexte(valeur)));
}

bool booleen(const Json &valeur)
{
    switch (valeur.type()) {
    case Json::value_t::boolean:
        return valeur.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return valeur.get<double>() == 1.0;
    case Json::value_t::string: {
        const auto &lu = valeur.get_ref<const std::string &>();
        return lu == "1" || lu == "true";
    }
    default:
        return false;
    }
}

const Json &carteDe(const Json &valeur)
{
    static const Json vide = Json::object();
    return valeur.is_object() ? valeur : vide;
}

Json carteDe(Json &&valeur)
{
    return valeur.is_object() ? std::move(valeur) : Json::object();
}

QList<std::reference_wrapper<const Json>> listeDeCartes(const Json &valeur)
{
    QList<std::reference_wrapper<const Json>> objets;
    if (!valeur.is_array())
        return objets;
    objets.reserve(static_cast<qsizetype>(valeur.size()));
    for (const Json &element : valeur) {
        if (element.is_object())
            objets.append(std::cref(element));
    }
    return objets;
}

QString initialeDe(const QString &nom)
{
    const QString rogne = rogner(nom);
    if (rogne.isEmpty())
        return u"?"_s;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, rogne);
    const qsizetype fin = graphemes.toNextBoundary();
    return (fin > 0 ? rogne.first(fin) : rogne).toUpper();
}

namespace {
// A function's static, so that readers called during another file's static set-up find it built.
const Json &nul()
{
    static const Json valeur;
    return valeur;
}
} // namespace

const Json &champ(const Json &objet, const char *cle)
{
    if (!objet.is_object())
        return nul();
    const auto trouve = objet.find(cle);
    return trouve == objet.end() ? nul() : *trouve;
}

const Json &premierNonNul(const Json &objet, std::initializer_list<const char *> cles)
{
    for (const char *cle : cles) {
        if (const Json &valeur = champ(objet, cle); !valeur.is_null())
            return valeur;
    }
    return nul();
}

} // namespace orvalune
