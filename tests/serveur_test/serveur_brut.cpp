/*
 * Runs two servers for tests on plain loopback sockets: one ends TLS with OpenSSL and sends the
 * bytes a script chose, the other accepts CONNECT and relays what follows. In both, an accepting
 * thread starts one thread per connection, and all of them share an Etat holding a stop flag, a
 * mutex and the list of threads. Waits for input are polls of at most 50 ms that look at the flag
 * again, which is what lets a destructor join the threads. The listening socket must exist before
 * the accepting thread starts, and that thread must end before the connection threads are
 * collected.
 */
#include "serveur_brut.h"

#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvalune::test {

namespace {

// A listening socket on a free loopback port; `port` receives its number.
int ecouterSurLaBoucle(int &port)
{
    const int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    // sin_port is still 0 here, so bind() lets the kernel pick a free port and getsockname()
    // writes the choice back into adresse. Clients can connect from listen() on, even before an
    // accepting thread runs.
    if (::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), taille) != 0 ||
        ::listen(ecoute, 64) != 0 ||
        ::getsockname(ecoute, reinterpret_cast<sockaddr *>(&adresse), &taille) != 0)
        qFatal("no loopback port for a test server");
    port = ntohs(adresse.sin_port);
    return ecoute;
}

// Stops a server's accepting thread, then every connection's thread it started, then listening.
template <typename Etat>
void arreter(Etat &etat)
{
    // Set before any join, since the joined threads leave their poll loops only on seeing it.
    etat.arrete = true;
    // Only the accepting thread adds to etat.fils. Once it is joined the list can no longer grow,
    // so the swap below misses no thread.
    etat.accueil.join();
    std::vector<std::thread> fils;
    {
        // The threads are moved out and joined without the lock: one of them may still need verrou
        // to record a request, and joining it while holding verrou would deadlock.
        std::lock_guard verrouille(etat.verrou);
        fils.swap(etat.fils);
    }
    for (std::thread &fil : fils)
        fil.join();
    ::close(etat.ecoute);
}

} // namespace

// script, contexte, ecoute and port are set before accueil starts and only read while threads run.
// requetes and fils change on several threads and need verrou; the counters are atomic so that the
// test can read them without it.
struct ServeurBrut::Etat
{
    Script script;
    SSL_CTX *contexte = nullptr;
    int ecoute = -1;
    int port = 0;
    std::atomic<bool> arrete = false;
    std::atomic<int> connexions = 0;
    // Raised in servir() when no further whole request can be read while the server still runs. A
    // request cut halfway counts too; a connection whose handshake failed does not.
    std::atomic<int> fermeesParLeClient = 0;
    std::atomic<int> notifiees = 0;
    std::atomic<qint64> octetsApresNotification = 0;
    mutable std::mutex verrou;
    QList<RequeteRecue> requetes;
    std::vector<std::thread> fils;
    std::thread accueil;

    // False once the server stops or the peer is gone. Waits in short slices so that stopping
    // the server never waits for a client.
    bool attendreLecture(int prise) const
    {
        while (!arrete) {
            pollfd attente{prise, POLLIN, 0};
            const int pret = ::poll(&attente, 1, 50);
            // poll() also returns a positive count for a hang-up or an error. True therefore means
            // that a read will not wait, and that read is what discovers the end.
            if (pret > 0)
                return true;
            if (pret < 0)
                return false;
        }
        return false;
    }

    // Appends what the peer sends next to `tampon`; false when nothing more can come.
    bool lirePlus(SSL *ssl, int prise, QByteArray &tampon) const
    {
        char bloc[16384];
        for (;;) {
            // Decrypted bytes already held by OpenSSL are invisible to poll(). Without this check
            // the loop could wait for data that has left the socket.
            if (SSL_pending(ssl) == 0 && !attendreLecture(prise))
                return false;
            const int lus = SSL_read(ssl, bloc, sizeof bloc);
            if (lus > 0) {
                tampon.append(bloc, lus);
                return true;
            }
            const int erreur = SSL_get_error(ssl, lus);
            // These two errors only ask for another try. Any other one, the peer's close_notify
            // included, ends the reading.
            if (erreur != SSL_ERROR_WANT_READ && erreur != SSL_ERROR_WANT_WRITE)
                return false;
        }
    }

    // One request (head and a body of Content-Length bytes) taken from the front of `tampon`.
    std::optional<RequeteRecue> lireRequete(SSL *ssl, int prise, QByteArray &tampon) const
    {
        qsizetype finTete = -1;
        // The buffer is searched before anything is read, because it may already hold a request
        // sent right behind the previous one.
        while ((finTete = tampon.indexOf("\r\n\r\n")) < 0) {
            if (!lirePlus(ssl, prise, tampon))
                return std::nullopt;
        }
        RequeteRecue requete;
        // Splitting at LF leaves a CR at the end of each line, which trimmed() removes. value()
        // gives an empty array for a missing part, so a malformed request line yields empty fields
        // instead of an out-of-range access.
        const QList<QByteArray> lignes = tampon.left(finTete).split('\n');
        const QList<QByteArray> premiere = lignes.value(0).trimmed().split(' ');
        requete.methode = premiere.value(0);
        // Keeps the decoded path without its query: "/api/x?page=2" becomes "/api/x".
        requete.chemin = QUrl(QString::fromLatin1(premiere.value(1))).path().toUtf8();
        qsizetype longueur = 0;
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const QByteArray ligne = lignes.at(i).trimmed();
            const qsizetype deuxPoints = ligne.indexOf(':');
            if (deuxPoints <= 0)
                continue;
            const QByteArray nom = ligne.left(deuxPoints).trimmed();
            const QByteArray valeur = ligne.mid(deuxPoints + 1).trimmed();
            requete.entetes.append({nom, valeur});
            // Without this header longueur stays 0 and the body is empty.
            if (nom.compare("content-length", Qt::CaseInsensitive) == 0)
                longueur = valeur.toLongLong();
        }
        // Brings repeated names next to each other whatever their case; std::sort promises no
        // order among equal names.
        std::sort(requete.entetes.begin(), requete.entetes.end(), [](const auto &a, const auto &b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        tampon.remove(0, finTete + 4);
        while (tampon.size() < longueur) {
            if (!lirePlus(ssl, prise, tampon))
                return std::nullopt;
        }
        // With Content-Length: 2 and "hiGET /b" left after the head, corps is "hi" and "GET /b"
        // stays in tampon for the next call.
        requete.corps = tampon.left(longueur);
        tampon.remove(0, longueur);
        return requete;
    }

    // Handles one connection from the handshake to the close and owns prise throughout. Each turn
    // of the loop reads a request, records it, asks the script for an Acte, writes it, then
    // follows its fin.
    void servir(int prise)
    {
        SSL *ssl = SSL_new(contexte);
        SSL_set_fd(ssl, prise);
        bool reinitialiser = false;
        if (SSL_accept(ssl) == 1) {
            QByteArray tampon;
            for (;;) {
                const auto requete = lireRequete(ssl, prise, tampon);
                if (!requete) {
                    if (!arrete)
                        ++fermeesParLeClient;
                    break;
                }
                int numero = 0;
                {
                    std::lock_guard verrouille(verrou);
                    // The number is the list's size before the append, taken under the same lock,
                    // so two connections cannot receive the same one.
                    numero = static_cast<int>(requetes.size());
                    requetes.append(*requete);
                }
                // Called with verrou released, so a script may call requetes() without deadlock.
                // Several connections can run it at once, so state of its own needs its own
                // protection.
                const Acte acte = script(numero, *requete);
                if (acte.attente.count() > 0)
                    std::this_thread::sleep_for(acte.attente);
                if (!acte.octets.isEmpty())
                    SSL_write(ssl, acte.octets.constData(), static_cast<int>(acte.octets.size()));
                // Ends when a write fails, as it does once the client is gone, or when the stop
                // flag is seen between two writes.
                while (!acte.sansFin.isEmpty() && !arrete &&
                       SSL_write(ssl, acte.sansFin.constData(),
                                 static_cast<int>(acte.sansFin.size())) > 0) {
                }
                if (acte.fin == Fin::garder)
                    continue;
                if (acte.fin == Fin::notifier) {
                    // Sends close_notify without waiting for the client's. The counter rises
                    // afterwards, so a test that sees it change knows the call has been made.
                    SSL_shutdown(ssl);
                    ++notifiees;
                    // Held open, unread, until the client closes its side.
                    char bloc[4096];
                    // recv() goes past OpenSSL, so the sum counts encrypted bytes, TLS record
                    // overhead included. It returns 0 when the client closes its side.
                    ssize_t lus = 0;
                    while (attendreLecture(prise) &&
                           (lus = ::recv(prise, bloc, sizeof bloc, 0)) > 0)
                        octetsApresNotification += lus;
                    break;
                }
                reinitialiser = acte.fin == Fin::reinitialiser;
                break;
            }
        }
        // After Fin::notifier a second SSL_shutdown() would go on to read the client's
        // close_notify, so a connection calls it once at most.
        if (SSL_get_shutdown(ssl) & SSL_SENT_SHUTDOWN) {
            // Already said goodbye.
        } else if (reinitialiser) {
            // A zero linger makes close() send RST instead of FIN.
            const linger sansAttente{1, 0};
            ::setsockopt(prise, SOL_SOCKET, SO_LINGER, &sansAttente, sizeof sansAttente);
        } else {
            SSL_shutdown(ssl);
        }
        // SSL_set_fd() does not hand over the descriptor, so freeing ssl leaves the socket open
        // and close() must follow.
        SSL_free(ssl);
        ::close(prise);
    }

    void accueillir()
    {
        while (attendreLecture(ecoute)) {
            const int prise = ::accept(ecoute, nullptr, nullptr);
            if (prise < 0)
                continue;
            // Makes small writes leave at once instead of waiting for the client to acknowledge
            // the previous ones.
            const int oui = 1;
            ::setsockopt(prise, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
            // Counted before the TLS handshake, so a connection that then fails it is included.
            ++connexions;
            std::lock_guard verrouille(verrou);
            fils.emplace_back([this, prise] { servir(prise); });
        }
    }
};

ServeurBrut::ServeurBrut(Script script)
    : m_etat(std::make_shared<Etat>())
{
    // A client that went away must not end the test process through a write to its socket.
    ::signal(SIGPIPE, SIG_IGN);
    m_etat->script = std::move(script);
    m_etat->contexte = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(m_etat->contexte, ORVALUNE_TEST_CERT) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_etat->contexte, ORVALUNE_TEST_CLE, SSL_FILETYPE_PEM) != 1)
        qFatal("ServeurBrut: certificate or key unreadable");
    m_etat->ecoute = ecouterSurLaBoucle(m_etat->port);
    // The thread holds a bare pointer, valid because the destructor joins it before m_etat is
    // released. It must start last, once every field it reads is set.
    m_etat->accueil = std::thread([etat = m_etat.get()] { etat->accueillir(); });
}

ServeurBrut::~ServeurBrut()
{
    arreter(*m_etat);
    // Only after the joins, since servir() creates its SSL objects from this context.
    SSL_CTX_free(m_etat->contexte);
}

QString ServeurBrut::adresseBase() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_etat->port);
}

QList<RequeteRecue> ServeurBrut::requetes() const
{
    // The list is copied under the lock, so requests arriving later do not change what the caller
    // holds.
    std::lock_guard verrouille(m_etat->verrou);
    return m_etat->requetes;
}

qsizetype ServeurBrut::nombreRequetes() const
{
    std::lock_guard verrouille(m_etat->verrou);
    return m_etat->requetes.size();
}

int ServeurBrut::connexions() const
{
    return m_etat->connexions;
}

int ServeurBrut::fermeesParLeClient() const
{
    return m_etat->fermeesParLeClient;
}

int ServeurBrut::notifiees() const
{
    return m_etat->notifiees;
}

qint64 ServeurBrut::octetsApresNotification() const
{
    return m_etat->octetsApresNotification;
}

// champs goes in front of Content-Type as it is, so each header line in it must end with CRLF. For
// reponse(200, "{}") the head says Content-Length: 2 and the body follows the blank line.
ServeurBrut::Acte ServeurBrut::reponse(int statut, QByteArray corps, QByteArray champs, Fin fin)
{
    QByteArray octets =
        "HTTP/1.1 " + QByteArray::number(statut) + " Statut\r\n" + champs +
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(corps.size()) +
        "\r\n\r\n" + corps;
    return {std::move(octets), fin, {}, {}};
}

// ---- The CONNECT proxy ---------------------------------------------------------------------

struct MandataireConnect::Etat
{
    // arreter() is a template that uses ecoute, arrete, verrou, fils and accueil by name, so both
    // Etat types must keep these.
    int ecoute = -1;
    int port = 0;
    std::atomic<bool> arrete = false;
    mutable std::mutex verrou;
    QList<QByteArray> tunnels;
    std::vector<std::thread> fils;
    std::thread accueil;

    // Waits on one or several sockets; on true, the revents fields tell which of them are ready.
    bool attendre(pollfd *prises, nfds_t nombre) const
    {
        while (!arrete) {
            const int pret = ::poll(prises, nombre, 50);
            if (pret > 0)
                return true;
            if (pret < 0)
                return false;
        }
        return false;
    }

    void servir(int client)
    {
        QByteArray tete;
        char bloc[16384];
        while (tete.indexOf("\r\n\r\n") < 0) {
            pollfd attente{client, POLLIN, 0};
            if (!attendre(&attente, 1))
                return (void)::close(client);
            const ssize_t lus = ::recv(client, bloc, sizeof bloc, 0);
            if (lus <= 0)
                return (void)::close(client);
            tete.append(bloc, lus);
        }
        const QList<QByteArray> premiere = tete.left(tete.indexOf("\r\n")).split(' ');
        const QByteArray cible = premiere.value(1);
        {
            std::lock_guard verrouille(verrou);
            // Recorded before the method is checked and the connection tried, so refused targets
            // are listed as well.
            tunnels.append(cible);
        }
        const int port = cible.mid(cible.lastIndexOf(':') + 1).toInt();
        const int serveur = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        adresse.sin_port = htons(static_cast<uint16_t>(port));
        if (premiere.value(0) != "CONNECT" ||
            ::connect(serveur, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0) {
            // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE, which this class does not
            // ignore by itself.
            const QByteArray refus = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
            ::send(client, refus.constData(), refus.size(), MSG_NOSIGNAL);
            ::close(serveur);
            ::close(client);
            return;
        }
        const QByteArray accord = "HTTP/1.1 200 Connection established\r\n\r\n";
        ::send(client, accord.constData(), accord.size(), MSG_NOSIGNAL);
        // Whatever followed the CONNECT head already belongs to the tunnel.
        const QByteArray reste = tete.mid(tete.indexOf("\r\n\r\n") + 4);
        if (!reste.isEmpty())
            ::send(serveur, reste.constData(), reste.size(), MSG_NOSIGNAL);
        // Index 0 is the client and 1 the server, so what is read from i goes to 1 - i.
        pollfd prises[2] = {{client, POLLIN, 0}, {serveur, POLLIN, 0}};
        for (bool ouvert = true; ouvert && attendre(prises, 2);) {
            for (int i = 0; i < 2 && ouvert; ++i) {
                // A hang-up or an error must reach recv() too: its result is what ends the tunnel.
                if ((prises[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;
                const ssize_t lus = ::recv(prises[i].fd, bloc, sizeof bloc, 0);
                // The end of either side, or a write that is not complete, closes both directions.
                ouvert = lus > 0 && ::send(prises[1 - i].fd, bloc, static_cast<size_t>(lus),
                                           MSG_NOSIGNAL) == lus;
            }
        }
        ::close(serveur);
        ::close(client);
    }
};

MandataireConnect::MandataireConnect()
    : m_etat(std::make_shared<Etat>())
{
    m_etat->ecoute = ecouterSurLaBoucle(m_etat->port);
    m_etat->accueil = std::thread([etat = m_etat.get()] {
        pollfd attente{etat->ecoute, POLLIN, 0};
        while (etat->attendre(&attente, 1)) {
            const int prise = ::accept(etat->ecoute, nullptr, nullptr);
            if (prise < 0)
                continue;
            std::lock_guard verrouille(etat->verrou);
            // Added under the lock that servir() takes to record its target.
            etat->fils.emplace_back([etat, prise] { etat->servir(prise); });
        }
    });
}

MandataireConnect::~MandataireConnect()
{
    arreter(*m_etat);
}

int MandataireConnect::port() const
{
    return m_etat->port;
}

QList<QByteArray> MandataireConnect::tunnels() const
{
    std::lock_guard verrouille(m_etat->verrou);
    return m_etat->tunnels;
}

} // namespace orvalune::test
