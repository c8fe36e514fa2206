#include "textes_espace.h"

#include "formatage.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace orvalune {

namespace {

const QString separateur = QStringLiteral(" \u00B7 ");

QString lignePourcent(double pourcent)
{
    // Adding 0.0 turns −0 into +0, so a zero change never reads "+-0.00 %".
    pourcent += 0.0;
    const QString signe = pourcent >= 0 ? QStringLiteral("+") : QString();
    return signe + texteFixe(pourcent, 2) + QStringLiteral(" %");
}

} // namespace

QString ligneVariation(double fraction)
{
    return lignePourcent(fraction * 100);
}

QString ligneVariationPourcent(double pourcent)
{
    return lignePourcent(pourcent);
}

double fractionDuMillion(double capitaux, double capitalMax)
{
    if (!(capitalMax > 0))
        return 0;
    const double fraction = capitaux / capitalMax;
    // NaN (a NaN capital) compares false both ways: treat it as no progress.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0);
}

QString texteFractionDuMillion(double fraction)
{
    return texteFixe(fraction * 100, 1) + QStringLiteral(" %");
}

QString texteParts(double quantite)
{
    const QString pluriel = std::fabs(quantite) > 1 ? QStringLiteral("s") : QString();
    return orvalune::quantite(quantite) + QStringLiteral(" part") + pluriel;
}

QString detailInstrument(const QString &symbole, const std::optional<QString> &secteur)
{
    if (!secteur)
        return symbole;
    return symbole + separateur + *secteur;
}

QString piecesProfil(std::optional<qint64> age, const std::optional<QString> &role,
                     const std::optional<QString> &offre)
{
    QStringList pieces;
    if (age)
        pieces << QString::number(*age) + QStringLiteral(" ans");
    if (role)
        pieces << *role;
    if (offre)
        pieces << *offre;
    return pieces.join(separateur);
}

} // namespace orvalune
