#include "vue_ouverture.h"

#include "ouverture.h"

namespace orvalune {

VersionsDuSite VersionsDuSite::depuisOuverture(const EtatOuverture *etat)
{
    VersionsDuSite versions;
    versions.versionServie = QStringLiteral("inconnue");
    if (!etat)
        return versions;
    if (etat->referenceServie())
        versions.versionServie = *etat->referenceServie();
    if (const auto &decision = etat->miseAJour()) {
        if (decision->versionServie()) {
            versions.aUnNumeroSite = true;
            versions.numeroSite = *decision->versionServie();
        }
        if (decision->motif()) {
            versions.aUnAvis = true;
            versions.avisImpose = decision->verdict() == VerdictMiseAJour::imposer;
            versions.titreAvis = decision->titre();
            versions.motifAvis = *decision->motif();
        }
    }
    return versions;
}

void VueOuverture::setOuverture(Ouverture *ouverture)
{
    if (m_ouverture == ouverture)
        return;
    disconnect(m_connexion);
    m_ouverture = ouverture;
    if (ouverture)
        m_connexion = connect(ouverture, &Ouverture::change, this, &VueOuverture::change);
    Q_EMIT change();
}

ClientOrvalune *VueOuverture::client() const
{
    return m_ouverture ? m_ouverture->client() : nullptr;
}

VersionsDuSite VueOuverture::versions() const
{
    return VersionsDuSite::depuisOuverture(m_ouverture ? m_ouverture->etat().get() : nullptr);
}

} // namespace orvalune
