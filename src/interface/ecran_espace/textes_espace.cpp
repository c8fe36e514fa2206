#include "textes_espace.h"

#include "formatage.h"

#include <QStringList>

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

QString texteFractionDuMillion(double fraction)
{
    return texteFixe(fraction * 100, 1) + QStringLiteral(" %");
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

QString numeroCarteAffiche(const std::optional<QString> &numeroMasque)
{
    return numeroMasque.value_or(
        QStringLiteral("\u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 "
                       "\u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022"));
}

QString titulaireAffiche(const std::optional<QString> &titulaire)
{
    return titulaire ? titulaire->toUpper() : QStringLiteral("\u2014");
}

Affichage::Sens sensDuResultat(std::optional<double> valeur)
{
    if (!valeur)
        return Affichage::Sens::Neutre;
    // NaN is not "zero or more": it reads as a loss, as it always has on screen.
    return *valeur >= 0 ? Affichage::Sens::Gain : Affichage::Sens::Perte;
}

Affichage::Vue choisirVue(bool chargement, bool reponseRecue, bool aDuContenu)
{
    if (chargement && !reponseRecue)
        return Affichage::Vue::Attente;
    return reponseRecue && aDuContenu ? Affichage::Vue::Contenu : Affichage::Vue::Vide;
}

} // namespace orvalune
