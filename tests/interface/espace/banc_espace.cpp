#include "banc_espace.h"

#include "client_orvalune.h"
#include "donnees_test.h"
#include "ouverture.h"

#include <QDir>
#include <QHash>
#include <QQmlEngine>
#include <QSet>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orvalune::test {

using namespace std::chrono_literals;

// Shared with the server's threads, which answer from it.
struct Banc::Scripts
{
    std::mutex mutex;
    std::condition_variable liberation;
    QHash<QByteArray, Reponse> reponses;
    QSet<QByteArray> retenus;

    Reponse repondre(const RequeteRecue &requete)
    {
        std::unique_lock verrou(mutex);
        // Bounded, so that a test that forgets to release cannot hang the server's end.
        liberation.wait_for(verrou, 20s, [&] { return !retenus.contains(requete.chemin); });
        const auto trouvee = reponses.constFind(requete.chemin);
        if (trouvee == reponses.constEnd())
            return Reponse::json(R"({"message": "Rien ici."})", 404);
        return *trouvee;
    }
};

Banc::Banc(QObject *parent)
    : QObject(parent)
    , m_scripts(std::make_shared<Scripts>())
{
}

Banc::~Banc()
{
    liberer();
}

void Banc::repondre(const QString &chemin, const QString &corps, int statut)
{
    const QByteArray cle = chemin.toUtf8();
    {
        std::lock_guard verrou(m_scripts->mutex);
        m_scripts->reponses.insert(cle, Reponse::json(corps.toUtf8(), statut));
    }
    auto scripts = m_scripts;
    const auto generateur = [scripts](const RequeteRecue &requete) {
        return scripts->repondre(requete);
    };
    m_serveur.repondre("GET", cle, generateur);
    m_serveur.repondre("POST", cle, generateur);
}

void Banc::retenir(const QString &chemin)
{
    std::lock_guard verrou(m_scripts->mutex);
    m_scripts->retenus.insert(chemin.toUtf8());
}

void Banc::liberer()
{
    {
        std::lock_guard verrou(m_scripts->mutex);
        m_scripts->retenus.clear();
    }
    m_scripts->liberation.notify_all();
}

int Banc::nombreRequetes() const
{
    return static_cast<int>(m_serveur.nombreRequetes());
}

int Banc::nombreRequetesVers(const QString &chemin) const
{
    const QByteArray cle = chemin.toUtf8();
    int nombre = 0;
    for (const RequeteRecue &requete : m_serveur.requetes())
        nombre += requete.chemin == cle ? 1 : 0;
    return nombre;
}

void Banc::reinitialiser()
{
    {
        std::lock_guard verrou(m_scripts->mutex);
        m_scripts->reponses.clear();
    }
    liberer();
    for (const RessourceEspace &ressource : ressourcesEspace)
        repondre(QString::fromLatin1(ressource.chemin),
                 QString::fromUtf8(donnee(ressource.reponse)));
}

int Banc::requetesParChargement() const
{
    return orvalune::test::requetesParChargement;
}

QObject *Banc::ouverture()
{
    return creerOuverture(m_serveur.adresseBase());
}

QObject *Banc::ouvertureInjoignable()
{
    return creerOuverture(m_portFerme.adresse());
}

QObject *Banc::creerOuverture(const QString &adresseBase)
{
    ConfigurationClient configuration;
    configuration.adresseBase = adresseBase;
    configuration.autoritesSupplementaires = ServeurTest::autorite();
    configuration.dossierDonnees =
        QDir(m_dossiers.path()).filePath(QString::number(++m_numeroDossier));
    // Both live as long as the bench, like the application's own pair.
    auto *client = new ClientOrvalune(configuration, this);
    auto *ouverture = new Ouverture(client, this);
    QQmlEngine::setObjectOwnership(ouverture, QQmlEngine::CppOwnership);
    return ouverture;
}

} // namespace orvalune::test
