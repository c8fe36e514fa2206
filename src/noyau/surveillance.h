#pragma once

// Watching one reply (one hop of a request): its waits, the size and encoding of its body, and the
// heads Qt 6.4 hands over although they are no answer. Qt has no wait for the opening or the head,
// and bounds nothing of what a body expands to.

#include "decompression.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkReply;

namespace orvalune {

// Where the exchange stood when it ended.
enum class Phase { ouverture, tete, corps };

class Surveillance : public QObject
{
public:
    // A child of the reply, gone with its deleteLater: the pipeline resumes inside its handlers
    // (abort() finishes the reply at once). Each wait is `delai`; the connection has its own;
    // `limite`, the deadline of a chain of redirects, bounds this hop's opening and head too.
    Surveillance(QNetworkReply *reponse, std::chrono::milliseconds delai,
                 std::chrono::milliseconds delaiConnexion, QDeadlineTimer limite);

    // `surTete` runs once, when the head of a real answer (not an interim one) has been read.
    void quandLaTeteArrive(std::function<void()> surTete) { m_surTete = std::move(surTete); }

    // Takes what is left to read; called once more when the reply has finished.
    void lire();
    // Once the reply has finished without error: whether its body ended as its encoding says.
    void terminer();
    // The whole body, its pieces given up.
    [[nodiscard]] QList<QByteArray> prendreMorceaux();

    Phase phase = Phase::ouverture;
    // Why this watch aborted the reply, if it did.
    bool delaiDepasse = false;
    bool connexionExpiree = false;
    bool tropVolumineux = false;
    bool teteIllisible = false;
    bool intermediaire = false;
    bool illisible = false;
    // Decompressed bytes kept so far.
    qsizetype taille = 0;
    // Whether the jar has had this answer's cookies.
    bool temoinsRanges = false;

private:
    void juger(Decompression::Etat etat);
    [[nodiscard]] std::chrono::milliseconds attenteAvantLaTete() const;
    void arreter();
    void connecte();
    void teteRecue();
    void abandonner(bool &cause);

    QNetworkReply *m_reponse;
    std::chrono::milliseconds m_delai;
    QDeadlineTimer m_limite;
    std::function<void()> m_surTete;
    std::unique_ptr<Decompression> m_decompression;
    QList<QByteArray> m_morceaux;
    QTimer m_attente;
    QTimer m_connexion;
};

} // namespace orvalune
