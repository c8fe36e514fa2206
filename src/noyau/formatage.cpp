#include "formatage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace orvalune {

namespace {

const QString nonFini = QStringLiteral("\u2014");

// Every finite double is a dyadic fraction m·2^-k with k ≤ 1074, so its exact decimal expansion
// has at most 1074 digits after the point and at most 309 before it.
constexpr int chiffresApresVirguleMax = 1074;
using Tampon = std::array<char, 1 + 309 + 1 + chiffresApresVirguleMax>;

// The exact decimal expansion of a finite, non-negative double, split at the point; `fraction`
// is empty for a value with no binary places.
struct Developpement
{
    std::string entiers;
    std::string fraction;
};

Developpement developper(double magnitude)
{
    // A double m·2^(e-53) with a 53-bit m has at most 53 - e binary places, hence as many decimal
    // places; asking for exactly that many keeps to_chars from rounding anything.
    int exposant = 0;
    std::frexp(magnitude, &exposant);
    const int places = std::clamp(53 - exposant, 0, chiffresApresVirguleMax);

    Tampon tampon;
    const auto resultat = std::to_chars(tampon.data(), tampon.data() + tampon.size(), magnitude,
                                        std::chars_format::fixed, places);
    Q_ASSERT(resultat.ec == std::errc());
    const std::string texte(tampon.data(), resultat.ptr);
    const auto point = texte.find('.');
    if (point == std::string::npos)
        return {texte, {}};
    return {texte.substr(0, point), texte.substr(point + 1)};
}

// Adds one unit to the last digit of a decimal digit string, carrying leftwards.
void incrementer(std::string &chiffres)
{
    for (auto it = chiffres.rbegin(); it != chiffres.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    chiffres.insert(chiffres.begin(), '1');
}

// Decimal digits of a finite, non-negative whole number held in a double. Casting to an integer
// type would be undefined beyond 2^63; the exact expansion is right at any size.
QString chiffresEntiers(double entier)
{
    return QString::fromLatin1(developper(entier).entiers);
}

} // namespace

QString montant(const QString &devise, double valeur)
{
    if (!std::isfinite(valeur))
        return nonFini;

    const bool francsCfa = devise.trimmed().toUpper() == QLatin1String("XAF");
    const QString signe = valeur < 0 ? QStringLiteral("\u2212") : QString();
    const double magnitude = std::fabs(valeur);

    if (francsCfa)
        return signe + grouper(chiffresEntiers(std::round(magnitude))) + QStringLiteral(" FCFA");

    double unites = std::trunc(magnitude);
    // In floating point on purpose: 1.005 shows "1,00" because its fraction times 100 lies just
    // below one half.
    double centimes = std::round((magnitude - unites) * 100);
    if (centimes >= 100) {
        centimes = 0;
        unites += 1;
    }
    const QString texteCentimes =
        QStringLiteral("%1").arg(static_cast<int>(centimes), 2, 10, QLatin1Char('0'));
    return signe + grouper(chiffresEntiers(unites)) + QLatin1Char(',') + texteCentimes +
           QStringLiteral(" \u20AC");
}

QString grouper(const QString &chiffres)
{
    const qsizetype longueur = chiffres.size();
    if (longueur <= 3)
        return chiffres;

    QString groupe;
    groupe.reserve(longueur + (longueur - 1) / 3);
    const qsizetype tete = longueur % 3 == 0 ? 3 : longueur % 3;
    groupe.append(QStringView(chiffres).first(tete));
    for (qsizetype debut = tete; debut < longueur; debut += 3) {
        groupe.append(QChar(0x202F));
        groupe.append(QStringView(chiffres).sliced(debut, 3));
    }
    return groupe;
}

QString quantite(double valeur)
{
    if (valeur == std::round(valeur))
        return texteFixe(valeur, 0);
    return texteFixe(valeur, 2);
}

QString texteFixe(double valeur, int decimales)
{
    if (!std::isfinite(valeur))
        return nonFini;
    decimales = std::max(decimales, 0);

    // The digits are exact, so "nearest, a half away from zero" on the magnitude is simply: round
    // up when the first dropped digit is 5 or more.
    auto [entiers, fraction] = developper(std::fabs(valeur));
    const auto garde = static_cast<std::size_t>(decimales);
    if (fraction.size() > garde) {
        const bool arrondirVersLeHaut = fraction[garde] >= '5';
        fraction.resize(garde);
        if (arrondirVersLeHaut) {
            std::string tout = entiers + fraction;
            incrementer(tout);
            entiers = tout.substr(0, tout.size() - garde);
            fraction = tout.substr(tout.size() - garde);
        }
    } else {
        fraction.append(garde - fraction.size(), '0');
    }

    // A negative number keeps its "-" even when it rounds to zero; negative zero is not negative.
    std::string texte = valeur < 0 ? "-" : "";
    texte += entiers;
    if (garde > 0) {
        texte += '.';
        texte += fraction;
    }
    return QString::fromLatin1(texte);
}

} // namespace orvalune
