#include "etat_ouverture.h"

#include <utility>

namespace orvalune {

EtatOuverture::EtatOuverture(EtapeOuverture etape, bool chargement, std::optional<QString> message,
                             std::optional<QString> erreur, QList<TypeDeCompte> types,
                             std::optional<Espace> espace, QList<Membre> membres,
                             std::optional<Membre> membreChoisi,
                             std::optional<qint64> longueurCodePersonnel,
                             std::optional<DecisionMiseAJour> miseAJour,
                             std::optional<QString> referenceServie)
    : m_etape(etape)
    , m_chargement(chargement)
    , m_message(std::move(message))
    , m_erreur(std::move(erreur))
    , m_types(std::move(types))
    , m_espace(std::move(espace))
    , m_membres(std::move(membres))
    , m_membreChoisi(std::move(membreChoisi))
    , m_longueurCodePersonnel(longueurCodePersonnel)
    , m_miseAJour(std::move(miseAJour))
    , m_referenceServie(std::move(referenceServie))
{
}

EtatPartage EtatOuverture::initial()
{
    // One value for the whole run: states are never changed, so every holder may share it.
    static const EtatPartage etat = std::make_shared<const EtatOuverture>(
        EtapeOuverture::VerifierVersion, false, std::nullopt, std::nullopt, QList<TypeDeCompte>{},
        std::nullopt, QList<Membre>{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return etat;
}

EtatPartage EtatOuverture::apresDeconnexion(QList<TypeDeCompte> types)
{
    return std::make_shared<const EtatOuverture>(
        EtapeOuverture::CodeEspace, false, std::nullopt, std::nullopt, std::move(types),
        std::nullopt, QList<Membre>{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

EtatPartage EtatOuverture::copier(const Changements &changements) const
{
    // QList copies share their data, so the fields that are not replaced stay shared with the
    // receiver instead of being duplicated.
    return std::make_shared<const EtatOuverture>(
        changements.etape.appliquer(m_etape), changements.chargement.appliquer(m_chargement),
        changements.message.appliquer(m_message), changements.erreur.appliquer(m_erreur),
        changements.types.appliquer(m_types), changements.espace.appliquer(m_espace),
        changements.membres.appliquer(m_membres),
        changements.membreChoisi.appliquer(m_membreChoisi),
        changements.longueurCodePersonnel.appliquer(m_longueurCodePersonnel),
        changements.miseAJour.appliquer(m_miseAJour),
        changements.referenceServie.appliquer(m_referenceServie));
}

} // namespace orvalune
