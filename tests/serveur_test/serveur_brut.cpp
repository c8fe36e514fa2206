#include "serveur_brut.h"

#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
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

struct ServeurBrut::Etat
{
    Script script;
    SSL_CTX *contexte = nullptr;
    int ecoute = -1;
    int port = 0;
    std::atomic<bool> arrete = false;
    std::atomic<int> connexions = 0;
    std::atomic<int> fermeesParLeClient = 0;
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
            if (SSL_pending(ssl) == 0 && !attendreLecture(prise))
                return false;
            const int lus = SSL_read(ssl, bloc, sizeof bloc);
            if (lus > 0) {
                tampon.append(bloc, lus);
                return true;
            }
            const int erreur = SSL_get_error(ssl, lus);
            if (erreur != SSL_ERROR_WANT_READ && erreur != SSL_ERROR_WANT_WRITE)
                return false;
        }
    }

    // One request (head and a body of Content-Length bytes) taken from the front of `tampon`.
    std::optional<RequeteRecue> lireRequete(SSL *ssl, int prise, QByteArray &tampon) const
    {
        qsizetype finTete = -1;
        while ((finTete = tampon.indexOf("\r\n\r\n")) < 0) {
            if (!lirePlus(ssl, prise, tampon))
                return std::nullopt;
        }
        RequeteRecue requete;
        const QList<QByteArray> lignes = tampon.left(finTete).split('\n');
        const QList<QByteArray> premiere = lignes.value(0).trimmed().split(' ');
        requete.methode = premiere.value(0);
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
            if (nom.compare("content-length", Qt::CaseInsensitive) == 0)
                longueur = valeur.toLongLong();
        }
        std::sort(requete.entetes.begin(), requete.entetes.end(), [](const auto &a, const auto &b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
        tampon.remove(0, finTete + 4);
        while (tampon.size() < longueur) {
            if (!lirePlus(ssl, prise, tampon))
                return std::nullopt;
        }
        requete.corps = tampon.left(longueur);
        tampon.remove(0, longueur);
        return requete;
    }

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
                    numero = static_cast<int>(requetes.size());
                    requetes.append(*requete);
                }
                const Acte acte = script(numero, *requete);
                if (acte.attente.count() > 0)
                    std::this_thread::sleep_for(acte.attente);
                if (!acte.octets.isEmpty())
                    SSL_write(ssl, acte.octets.constData(), static_cast<int>(acte.octets.size()));
                if (acte.fin == Fin::garder)
                    continue;
                reinitialiser = acte.fin == Fin::reinitialiser;
                break;
            }
        }
        if (reinitialiser) {
            // A zero linger makes close() send RST instead of FIN.
            const linger sansAttente{1, 0};
            ::setsockopt(prise, SOL_SOCKET, SO_LINGER, &sansAttente, sizeof sansAttente);
        } else {
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(prise);
    }

    void accueillir()
    {
        while (attendreLecture(ecoute)) {
            const int prise = ::accept(ecoute, nullptr, nullptr);
            if (prise < 0)
                continue;
            const int oui = 1;
            ::setsockopt(prise, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
            ++connexions;
            std::lock_guard verrouille(verrou);
            fils.emplace_back([this, prise] { servir(prise); });
        }
    }
};

ServeurBrut::ServeurBrut(Script script)
    : m_etat(std::make_shared<Etat>())
{
    m_etat->script = std::move(script);
    m_etat->contexte = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(m_etat->contexte, ORVALUNE_TEST_CERT) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_etat->contexte, ORVALUNE_TEST_CLE, SSL_FILETYPE_PEM) != 1)
        qFatal("ServeurBrut: certificate or key unreadable");
    m_etat->ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof adresse;
    if (::bind(m_etat->ecoute, reinterpret_cast<sockaddr *>(&adresse), taille) != 0 ||
        ::listen(m_etat->ecoute, 64) != 0 ||
        ::getsockname(m_etat->ecoute, reinterpret_cast<sockaddr *>(&adresse), &taille) != 0)
        qFatal("ServeurBrut: no loopback port");
    m_etat->port = ntohs(adresse.sin_port);
    m_etat->accueil = std::thread([etat = m_etat.get()] { etat->accueillir(); });
}

ServeurBrut::~ServeurBrut()
{
    m_etat->arrete = true;
    m_etat->accueil.join();
    std::vector<std::thread> fils;
    {
        std::lock_guard verrouille(m_etat->verrou);
        fils.swap(m_etat->fils);
    }
    for (std::thread &fil : fils)
        fil.join();
    ::close(m_etat->ecoute);
    SSL_CTX_free(m_etat->contexte);
}

QString ServeurBrut::adresseBase() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_etat->port);
}

QList<RequeteRecue> ServeurBrut::requetes() const
{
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

ServeurBrut::Acte ServeurBrut::reponse(int statut, QByteArray corps, QByteArray champs, Fin fin)
{
    QByteArray octets =
        "HTTP/1.1 " + QByteArray::number(statut) + " Statut\r\n" + champs +
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(corps.size()) +
        "\r\n\r\n" + corps;
    return {std::move(octets), fin};
}

} // namespace orvalune::test
