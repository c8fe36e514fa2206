#include "tableau_de_bord.h"

#include "formatage.h"
#include "json.h"
#include "modeles.h"
#include "texte_serveur.h"
#include "vers_qml.h"

#include <algorithm>
#include <cmath>

namespace orvalune {

namespace {

const QString tiretCadratin = QStringLiteral("\u2014");

} // namespace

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

QString texteParts(double quantite)
{
    const QString pluriel = std::fabs(quantite) > 1 ? QStringLiteral("s") : QString();
    return orvalune::quantite(quantite) + QStringLiteral(" part") + pluriel;
}

PositionAffichee PositionAffichee::depuisJson(const Json &position)
{
    PositionAffichee lue;
    // Both are laid out and read out: bounded like every server text a screen shows.
    lue.m_symbole = bornerTexteServeur(texte(champ(position, "symbole")).value_or(tiretCadratin));
    const std::optional<QString> nom = texte(champ(position, "nom"));
    lue.m_titre = nom ? bornerTexteServeur(*nom) : lue.m_symbole;
    lue.m_quantite = decimal(premierNonNul(position, {"quantite", "quantite_totale"}));
    lue.m_valeur = decimal(premierNonNul(position, {"valeur", "valeur_position"}));
    const Json &plusValue = champ(position, "plus_value_latente");
    if (!plusValue.is_null())
        lue.m_plusValueLatente = decimal(plusValue);
    return lue;
}

QString PositionAffichee::detail() const
{
    return m_symbole + QStringLiteral(" \u00B7 ") + texteParts(m_quantite);
}

TableauDeBord TableauDeBord::depuisEtat(const Json &etat)
{
    const Json &bord = carteDe(champ(etat, "bord"));
    TableauDeBord lu;
    lu.m_present = true;
    lu.m_capitaux = decimal(champ(bord, "capitaux"));
    lu.m_capitalDepart = decimal(champ(bord, "capital_depart"));
    lu.m_duJour = decimal(champ(bord, "du_jour"));
    lu.m_performanceRelative = decimal(champ(bord, "performance_relative"));
    lu.m_liquidites = decimal(champ(bord, "liquidites"));
    lu.m_valeurPositions = decimal(champ(bord, "valeur_positions"));
    lu.m_capitalMax = decimal(champ(bord, "capital_max"));
    for (const Json &position : listeDeCartes(champ(bord, "positions")))
        lu.m_positions.append(PositionAffichee::depuisJson(position));
    lu.m_fraisPayes = decimal(champ(bord, "frais_payes"));
    lu.m_impotsPayes = decimal(champ(bord, "impots_payes"));
    return lu;
}

double TableauDeBord::fractionDuMillion() const
{
    return orvalune::fractionDuMillion(m_capitaux, m_capitalMax);
}

QVariantList TableauDeBord::positionsQml() const
{
    return versListeQml(m_positions);
}

} // namespace orvalune
