#include "format.h"

#include "configuration.h"
#include "formatage.h"
#include "modeles.h"
#include "textes_espace.h"

namespace orvalune {

namespace {

std::optional<QString> texteOuRien(const QVariant &valeur)
{
    if (!valeur.isValid() || valeur.isNull())
        return std::nullopt;
    return valeur.toString();
}

} // namespace

QString Format::montant(const QString &devise, double valeur) const
{
    return orvalune::montant(devise, valeur);
}

QString Format::quantite(double valeur) const
{
    return orvalune::quantite(valeur);
}

QString Format::texteFixe(double valeur, int decimales) const
{
    return orvalune::texteFixe(valeur, decimales);
}

QString Format::ligneVariation(double fraction) const
{
    return orvalune::ligneVariation(fraction);
}

QString Format::texteFractionDuMillion(double fraction) const
{
    return orvalune::texteFractionDuMillion(fraction);
}

QString Format::piecesProfil(const QVariant &age, const QVariant &role, const QVariant &offre) const
{
    std::optional<qint64> annees;
    if (age.isValid() && !age.isNull())
        annees = age.toLongLong();
    return orvalune::piecesProfil(annees, texteOuRien(role), texteOuRien(offre));
}

QString Format::initiale(const QString &nom) const
{
    return initialeDe(nom);
}

QString Format::versionApplication()
{
    return QString::fromLatin1(configuration::versionApplication);
}

} // namespace orvalune
