#pragma once

// The HTTP engine: libcurl's multi interface on a network thread of its own. Everything that
// costs time per byte or per connection runs there (name resolution, TLS handshakes and roots,
// reading, chunk framing, expansion of the body and its size cap); the UI thread only hands
// requests over and receives three short events per request: the request is on its way, the head
// of the final answer, the end.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvalune {

// A head, its interim heads included, holds at most this many bytes, and the final head at most
// this many fields: the cookies of a server at the jar's bounds fit well within both.
inline constexpr qsizetype octetsMaxTete = qsizetype(256) * 1024;
inline constexpr int champsMaxTete = 100;

struct RequeteHttp
{
    QByteArray methode;
    // Encoded, absolute.
    QByteArray adresse;
    // "Name: value" lines beside the engine's own (user agent, accepted encodings and language).
    QList<QByteArray> entetes;
    std::optional<QByteArray> corps;
};

// The head of the final answer (interim heads are skipped).
struct TeteHttp
{
    int statut = 0;
    // Every "Set-Cookie" value, in the order received.
    QList<QByteArray> temoins;
    // The raw "Location" value, empty when there is none.
    QByteArray location;
};

// How an exchange ended.
struct FinHttp
{
    enum class Issue {
        reponse,
        // Before the request could go out: `cause` holds the system's text, when there is one.
        pasDeConnexion,
        tls,
        // After the request went out, before the end of the answer.
        coupure,
        protocole,
        morceaux,
        teteIllisible,
        intermediaire,
        decompression,
        tropVolumineux,
        // Of no kind above: `cause` holds the engine's own text.
        autre,
    };
    Issue issue = Issue::autre;
    QString cause;
    int statut = 0;
    // The expanded body, as it came.
    QList<QByteArray> morceaux;
    qsizetype taille = 0;
};

class MoteurHttp : public QObject
{
public:
    struct Reglages
    {
        std::chrono::milliseconds delaiConnexion;
        // How long a connection may stay idle before it is closed, each on its own.
        std::chrono::seconds expiration;
        QByteArray agentUtilisateur;
        // Trusted beside the system's roots.
        QList<QSslCertificate> autorites;
        QByteArray autoritesPem;
        // What an expanded body may hold.
        qsizetype tailleMaximum = 0;
    };
    struct Rappels
    {
        // The request is about to be written on a connection (new or reused).
        std::function<void()> envoi;
        std::function<void(TeteHttp)> tete;
        std::function<void(FinHttp)> fin;
    };
    using Id = quint64;

    // The thread starts with the first request.
    explicit MoteurHttp(Reglages reglages, QObject *parent = nullptr);
    // Stops the thread; no callback runs afterwards.
    ~MoteurHttp() override;
    MoteurHttp(const MoteurHttp &) = delete;
    MoteurHttp &operator=(const MoteurHttp &) = delete;

    // The callbacks run on this object's thread. A request with a body goes on a connection of
    // its own and is written once; one without is written at most twice, the second time only
    // when the kept-alive connection it was written on died before any byte of the answer.
    Id lancer(RequeteHttp requete, Rappels rappels);
    // No callback of that exchange runs afterwards; its connection is closed if it was in use.
    void annuler(Id id);

private:
    struct Fil;
    void recevoir(Id id, const std::function<void(Rappels &)> &action, bool derniere);

    Reglages m_reglages;
    std::unique_ptr<Fil> m_fil;
    QHash<Id, Rappels> m_rappels;
    Id m_suivant = 0;
};

} // namespace orvalune
