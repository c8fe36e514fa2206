#pragma once

// A scriptable HTTPS server on loopback for the network tests, listening on 127.0.0.1 and ::1 alike
// (as a server reached through "localhost" is, depending on the machine). It answers for
// "localhost" with a certificate of the test CA (or of a CA nobody trusts), serves on its own
// threads and never blocks the thread that owns it, so a test can drive a Qt event loop on its main
// thread while the server answers. Scripting and reading the record are thread-safe.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace orvalune::test {

using Entetes = QList<QPair<QByteArray, QByteArray>>;

// One scripted answer.
struct Reponse
{
    int statut = 200;
    // In this order; a name may come several times ("Set-Cookie").
    Entetes entetes;
    QByteArray corps;
    QByteArray typeContenu = QByteArrayLiteral("application/json");
    // Before anything of the answer is sent.
    std::chrono::milliseconds attenteAvantTete{0};
    // After the head and the first half of the body, before the rest.
    std::chrono::milliseconds pauseDansCorps{0};
    // The connection is closed after the head and the first half of the body.
    bool coupureDansCorps = false;
    // The body is `corps` sent again and again, in chunks, until the client goes away.
    bool corpsSansFin = false;
    // When not empty: sent after the head as they are, without length or framing (the test
    // gives "Transfer-Encoding" or "Content-Encoding" itself), then the connection closes.
    QByteArray corpsBrut;

    [[nodiscard]] static Reponse json(QByteArray corps, int statut = 200);
    // `cible` goes into "Location" as it is (absolute or relative).
    [[nodiscard]] static Reponse redirection(QByteArray cible, int statut = 302);
    Reponse &avecEntete(QByteArray nom, QByteArray valeur);
};

struct RequeteRecue
{
    QByteArray methode;
    // Without the query.
    QByteArray chemin;
    // Sorted by name, letter case ignored.
    Entetes entetes;
    QByteArray corps;
    // False for the plain http sibling (adresseHttp).
    bool https = true;

    // First value of that header (letter case of the name ignored), empty when absent.
    [[nodiscard]] QByteArray entete(const QByteArray &nom) const;
    [[nodiscard]] bool aEntete(const QByteArray &nom) const;
};

class ServeurTest
{
public:
    // Runs on the server's threads; must not touch the test's objects without care.
    using Generateur = std::function<Reponse(const RequeteRecue &)>;

    // certificatNonReconnu: the server presents a certificate that the test CA did not sign.
    explicit ServeurTest(bool certificatNonReconnu = false);
    ~ServeurTest();
    ServeurTest(const ServeurTest &) = delete;
    ServeurTest &operator=(const ServeurTest &) = delete;

    [[nodiscard]] int port() const;
    // "https://localhost:<port>".
    [[nodiscard]] QString adresseBase() const;
    // A plain http server on another port, sharing the scripts and the record, so that a test can
    // prove that nothing reached it.
    [[nodiscard]] int portHttp() const;
    [[nodiscard]] QString adresseHttp() const;

    // The CA that signed the server's certificate (the "test" set), to be trusted by clients.
    [[nodiscard]] static QString cheminCa();
    [[nodiscard]] static QList<QSslCertificate> autorite();

    // Scripts the answer to `methode` on `chemin` (exact path, without the query); a later call
    // for the same pair replaces it. Unknown pairs get a 404 with a JSON body.
    void repondre(const QByteArray &methode, const QByteArray &chemin, Reponse reponse);
    void repondre(const QByteArray &methode, const QByteArray &chemin, Generateur generateur);

    [[nodiscard]] QList<RequeteRecue> requetes() const;
    [[nodiscard]] qsizetype nombreRequetes() const;
    // Runs the calling thread's events until `nombre` requests have arrived; false on time-out.
    bool attendreRequetes(qsizetype nombre,
                          std::chrono::milliseconds delai = std::chrono::seconds(10));

private:
    struct Etat;
    std::shared_ptr<Etat> m_etat;
};

// A loopback port that accepts TCP connections and never says a word: no TLS handshake ends.
class PortMuet
{
public:
    PortMuet();
    ~PortMuet();
    [[nodiscard]] int port() const;
    [[nodiscard]] QString adresse() const;

private:
    std::unique_ptr<QTcpServer> m_serveur;
    std::unique_ptr<QTcpServer> m_serveurIpv6;
};

// A loopback port (both families) that accepts connections and counts what reaches it, on the
// thread that owns it, so that a test can prove that nothing was sent there.
class PortEspion
{
public:
    PortEspion();
    ~PortEspion();
    [[nodiscard]] int port() const;
    [[nodiscard]] int connexions() const { return m_connexions; }
    [[nodiscard]] qint64 octets() const { return m_octets; }

private:
    std::unique_ptr<QTcpServer> m_serveur;
    std::unique_ptr<QTcpServer> m_serveurIpv6;
    int m_connexions = 0;
    qint64 m_octets = 0;
};

// A loopback port held by a bound socket that does not listen: every connection is refused.
class PortFerme
{
public:
    PortFerme();
    ~PortFerme();
    [[nodiscard]] int port() const;
    [[nodiscard]] QString adresse() const;

private:
    std::unique_ptr<QTcpSocket> m_socket;
};

} // namespace orvalune::test
