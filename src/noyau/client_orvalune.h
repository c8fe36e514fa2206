#pragma once

// The one door to the server: one pipeline (`envoyer`) for every request, with the host check,
// the jar's cookies, bounded waits and French failure texts.

#include "decodage.h"
#include "entrepot.h"
#include "erreur_api.h"
#include "json_fwd.h"
#include "modeles.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QFuture>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvalune {

class Surveillance;

using namespace std::chrono_literals;

struct ConfigurationClient
{
    // Scheme and host (and port); trailing "/" are removed.
    QString adresseBase;
    // Trusted in addition to the system's roots.
    QList<QSslCertificate> autoritesSupplementaires;
    // The same, as PEM text: read off the UI thread with the system's roots, since reading a
    // certificate loads the TLS backend.
    QByteArray autoritesSupplementairesPem;
    // Data folder of the store; empty: repertoireDonnees().
    QString dossierDonnees;
    std::chrono::milliseconds delaiConnexion = 15s;
    // Multiplies every endpoint's wait (tests shorten them).
    double echelleAttentes = 1.0;

    // The compiled-in configuration.
    [[nodiscard]] static ConfigurationClient compilee();
};

class ClientOrvalune : public QObject
{
    Q_OBJECT
public:
    explicit ClientOrvalune(QObject *parent = nullptr);
    explicit ClientOrvalune(ConfigurationClient configuration, QObject *parent = nullptr);
    ~ClientOrvalune() override;

    [[nodiscard]] const QString &adresseBase() const { return m_adresseBase; }
    // Made on first use: choosing its folder writes to the disk, which the first frame need not
    // wait for.
    [[nodiscard]] Entrepot &entrepot();

    // Both give the decoded JSON object of the answer or throw ErreurApi.
    QCoro::Task<Json> get(QString chemin, std::optional<std::chrono::milliseconds> delai = {});
    // Without a body given, the body is the empty object.
    QCoro::Task<Json> post(QString chemin);
    QCoro::Task<Json> post(QString chemin, JsonOrdonne corps);

    QCoro::Task<Json> version();
    QCoro::Task<Json> typesDeCompte();
    QCoro::Task<Json> ouvrirEspace(QString code, bool seSouvenir, QString typeCompte);
    QCoro::Task<Json> typeCodeMembre(QString membreId);
    QCoro::Task<Json> connecterMembre(QString code, QString membreId);
    QCoro::Task<Json> deconnecter();
    QCoro::Task<Json> etat();
    QCoro::Task<Json> marche();
    QCoro::Task<Json> carte();
    // The instruments of the market answer, its body decoded and read on a worker thread: a
    // large market would otherwise hold the screen for a good part of a second. Throws ErreurApi
    // as get does.
    QCoro::Task<QList<Instrument>> instrumentsDuMarche();

    // Aborts every request in flight at once; no request is made afterwards.
    void fermer();

private:
    // Reads the body of the final answer, given its status.
    template <typename Valeur>
    using LecteurDeCorps = CorpsLu<Valeur> (*)(QByteArray corps, int statut, std::stop_token arret);
    // Where the body is read: here, unless it is large, or always on a worker thread for an
    // answer that is often large.
    enum class Fil { appelant, travailleur };
    // One request as an endpoint asks for it. Defined with the pipeline: its body needs the
    // whole JSON library, which this header leaves to the files that read answers.
    struct Demande;

    // One hop's request as it goes out.
    struct Saut
    {
        QByteArray verbe;
        std::optional<QByteArray> charge;
    };
    // How a hop ended that gave no failure: its status, and the next address when it is a
    // redirect to follow.
    struct FinDeSaut
    {
        int statut = 0;
        std::optional<QUrl> suivante;
    };

    // The pipeline's layers, in the order a request meets them (see client_orvalune.cpp).
    template <typename Valeur>
    QCoro::Task<Valeur> envoyer(Demande demande, LecteurDeCorps<Valeur> lire);
    QCoro::Task<QUrl> adresseVerifiee(QString chemin);
    [[nodiscard]] QNetworkRequest construireRequete(const QUrl &adresse);
    QNetworkReply *emettre(QNetworkRequest &requete, const Saut &saut);
    Surveillance *surveiller(QNetworkReply *reponse, std::chrono::milliseconds attente,
                             QDeadlineTimer limite, const QUrl &adresse, int renvois);
    FinDeSaut conclure(QNetworkReply &reponse, Surveillance &surveillance, const QUrl &adresse,
                       int renvois, bool corpsLu);
    template <typename Valeur>
    QCoro::Task<Valeur> lireReponse(QList<QByteArray> recu, qsizetype taille, int statut,
                                    LecteurDeCorps<Valeur> lire, Fil fil);
    void rangerLesTemoins(const QNetworkReply &reponse, Surveillance &surveillance,
                          const QUrl &adresse);
    [[nodiscard]] bool renvoiSuivable(const std::optional<QUrl> &cible, int renvois) const;
    [[nodiscard]] QString hoteAttendu() const;
    [[nodiscard]] bool memeHote(const QUrl &adresse) const;
    [[nodiscard]] bool memeOrigine(const QUrl &adresse) const;
    void relancerLesDemandesEnAttente();
    // Starts building the TLS configuration on a worker if it has not started yet.
    QFuture<QSslConfiguration> preparerTls();

    QString m_adresseBase;
    std::unique_ptr<Entrepot> m_entrepot;
    ConfigurationClient m_configuration;
    QNetworkAccessManager *m_http = nullptr;
    bool m_ferme = false;
    std::stop_source m_arret;
    // Given to every request: a cached connection keeps the configuration of its first request.
    // Built on a worker (the system's roots take a good part of a second to read, the TLS backend
    // some tens of milliseconds to load); the first request waits for it.
    std::optional<QSslConfiguration> m_tls;
    QFuture<QSslConfiguration> m_tlsEnPreparation;
    // The replies still awaited, so that fermer can abort them.
    QSet<QNetworkReply *> m_enCours;
    // Those of them whose request has not gone out yet.
    QSet<QNetworkReply *> m_nonEnvoyees;
};

} // namespace orvalune
