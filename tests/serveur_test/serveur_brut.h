#pragma once

// A loopback TLS server that speaks raw bytes: the test writes every byte of each answer itself
// (interim heads, bodies framed by hand, half a head) and says how the connection ends after it
// (kept for the next request, closed with FIN, reset with RST). It listens on 127.0.0.1 only, with
// the test CA's certificate (valid for that address), and serves on its own threads.

#include "serveur_test.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace orvalune::test {

class ServeurBrut
{
public:
    // What becomes of the connection once the answer's bytes are written.
    enum class Fin {
        // Kept alive: the next request on it is read and answered.
        garder,
        // TLS close_notify, then TCP FIN.
        fermer,
        // TCP RST, without any TLS goodbye.
        reinitialiser,
        // TLS close_notify, with TCP held open (a legal half-close) until the client closes it;
        // nothing more is read on it.
        notifier,
    };
    struct Acte
    {
        QByteArray octets;
        Fin fin = Fin::fermer;
        // Before anything is written.
        std::chrono::milliseconds attente{0};
        // Written again and again after `octets`, until the client goes away.
        QByteArray sansFin;
    };
    // Called on the server's threads with the number of the request (0 for the first one the
    // server received, on any connection) and the request itself.
    using Script = std::function<Acte(int numero, const RequeteRecue &requete)>;

    explicit ServeurBrut(Script script);
    ~ServeurBrut();
    ServeurBrut(const ServeurBrut &) = delete;
    ServeurBrut &operator=(const ServeurBrut &) = delete;

    // "https://127.0.0.1:<port>".
    [[nodiscard]] QString adresseBase() const;
    [[nodiscard]] QList<RequeteRecue> requetes() const;
    [[nodiscard]] qsizetype nombreRequetes() const;
    // TCP connections accepted so far, and those of them the client has closed.
    [[nodiscard]] int connexions() const;
    [[nodiscard]] int fermeesParLeClient() const;
    // Connections ended by Fin::notifier so far, and the raw bytes the client sent on them after
    // the close_notify (a request written there, or the client's own TLS goodbye).
    [[nodiscard]] int notifiees() const;
    [[nodiscard]] qint64 octetsApresNotification() const;

    // A whole answer with a length: kept alive unless told otherwise.
    [[nodiscard]] static Acte reponse(int statut, QByteArray corps, QByteArray champs = {},
                                      Fin fin = Fin::garder);

private:
    struct Etat;
    std::shared_ptr<Etat> m_etat;
};

// A loopback HTTP proxy that serves CONNECT only: it opens the tunnel to the address asked for
// and relays bytes both ways, on its own threads.
class MandataireConnect
{
public:
    MandataireConnect();
    ~MandataireConnect();
    MandataireConnect(const MandataireConnect &) = delete;
    MandataireConnect &operator=(const MandataireConnect &) = delete;

    [[nodiscard]] int port() const;
    // The targets of the CONNECT requests received ("host:port"), in order.
    [[nodiscard]] QList<QByteArray> tunnels() const;

private:
    struct Etat;
    std::shared_ptr<Etat> m_etat;
};

} // namespace orvalune::test
