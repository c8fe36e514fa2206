#include "format.h"

#include "configuration.h"
#include "formatage.h"
#include "modeles.h"

namespace orvalune {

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

Affichage::Sens Format::sens(bool avecValeur, double valeur) const
{
    return sensDuResultat(avecValeur ? std::optional(valeur) : std::nullopt);
}

QString Format::numeroCarte(const CarteBancaire &carte) const
{
    return numeroCarteAffiche(carte.numeroMasque());
}

QString Format::titulaireCarte(const CarteBancaire &carte) const
{
    return titulaireAffiche(carte.titulaire());
}

QString Format::phrase(const QStringList &textes) const
{
    QStringList presents;
    for (const QString &texte : textes)
        if (!texte.isEmpty())
            presents.append(texte);
    return presents.join(u", ");
}

QString Format::versionApplication()
{
    return QString::fromLatin1(configuration::versionApplication);
}

} // namespace orvalune
