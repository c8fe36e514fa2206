#include "surveillance.h"

#include <algorithm>

namespace orvalune {

using std::chrono::milliseconds;

Surveillance::Surveillance(MoteurHttp &moteur, RequeteHttp requete, milliseconds delai,
                           QDeadlineTimer limite, QObject *parent)
    : QObject(parent)
    , m_moteur(moteur)
    , m_delai(delai)
    , m_limite(limite)
{
    m_attente.setSingleShot(true);
    connect(&m_attente, &QTimer::timeout, this, [this] {
        delaiDepasse = true;
        terminer({});
    });
    MoteurHttp::Rappels rappels;
    // The engine reports the first time the request is written, not a second copy's.
    rappels.envoi = [this] { m_attente.start(attenteAvantLaTete()); };
    rappels.tete = [this](TeteHttp lue) {
        m_attente.start(m_delai);
        tete = std::move(lue);
        if (m_surTete)
            m_surTete(*tete);
    };
    rappels.fin = [this](FinHttp fin) {
        m_id = 0;
        terminer(std::move(fin));
    };
    m_id = m_moteur.lancer(std::move(requete), std::move(rappels));
    m_attente.start(attenteAvantLaTete());
}

Surveillance::~Surveillance()
{
    if (m_id != 0)
        m_moteur.annuler(m_id);
}

void Surveillance::fermer()
{
    ferme = true;
    terminer({});
}

void Surveillance::terminer(FinHttp fin)
{
    if (m_fin)
        return;
    m_attente.stop();
    m_surTete = nullptr;
    if (m_id != 0)
        m_moteur.annuler(std::exchange(m_id, 0));
    m_fin = std::move(fin);
    if (const auto reprise = std::exchange(m_reprise, {}))
        reprise.resume();
}

milliseconds Surveillance::attenteAvantLaTete() const
{
    if (m_limite.isForever())
        return m_delai;
    const auto reste = std::chrono::duration_cast<milliseconds>(m_limite.remainingTimeAsDuration());
    return std::clamp(reste, milliseconds(0), m_delai);
}

} // namespace orvalune
