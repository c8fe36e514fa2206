#pragma once

// The one door to the server: one pipeline (`envoyer`) for every request, with the host check,
// the jar's cookies, bounded waits and French failure texts.

#include "decodage.h"
#include "entrepot.h"
#include "erreur_api.h"
#include "json_fwd.h"
#include "modeles.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>

namespace orvalune {

class MoteurHttp;
class Surveillance;
struct RequeteHttp;
struct TeteHttp;

using namespace std::chrono_literals;

struct ConfigurationClient
{
    // Scheme and host (and port); trailing "/" are removed.
    QString adresseBase;
    // Trusted in addition to the system's roots.
    QList<QSslCertificate> autoritesSupplementaires;
    // The same, as PEM text.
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

    // Exchanges with the server still under way (an answer being received); a body being decoded
    // is not one.
    [[nodiscard]] qsizetype echangesEnCours() const { return m_enCours.size(); }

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
    [[nodiscard]] QUrl adresseVerifiee(const QString &chemin) const;
    [[nodiscard]] RequeteHttp construireRequete(const QUrl &cible, const Saut &saut,
                                                const std::optional<QString> &cookie) const;
    Surveillance *surveiller(RequeteHttp requete, std::chrono::milliseconds attente,
                             QDeadlineTimer limite, const QUrl &adresse, const QUrl &cible,
                             int renvois);
    FinDeSaut conclure(Surveillance &surveillance, const QUrl &adresse, const QUrl &cible,
                       int renvois);
    template <typename Valeur>
    QCoro::Task<Valeur> lireReponse(QList<QByteArray> recu, qsizetype taille, int statut,
                                    LecteurDeCorps<Valeur> lire, Fil fil);
    void rangerLesTemoins(Surveillance &surveillance, const QUrl &adresse);
    [[nodiscard]] bool renvoiSuivable(const std::optional<QUrl> &cible, int renvois) const;
    [[nodiscard]] QString hoteAttendu() const;
    [[nodiscard]] bool memeHote(const QUrl &adresse) const;
    [[nodiscard]] bool memeOrigine(const QUrl &adresse) const;
    [[nodiscard]] MoteurHttp &moteur();

    QString m_adresseBase;
    std::unique_ptr<Entrepot> m_entrepot;
    ConfigurationClient m_configuration;
    // Made with the first request: its thread and TLS state need not exist before.
    std::unique_ptr<MoteurHttp> m_moteur;
    bool m_ferme = false;
    std::stop_source m_arret;
    // The exchanges still awaited, so that fermer can end them.
    QSet<Surveillance *> m_enCours;
};

} // namespace orvalune
