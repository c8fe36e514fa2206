/*
 * Answers HTTP and HTTPS requests on loopback with what a test has set for each method and path,
 * using cpp-httplib, and keeps the requests received. Handlers run on the library's worker threads
 * and meet the test's thread through one mutex, while a condition variable cuts their pauses short
 * on shutdown. A request is recorded and its answer looked up under the lock, then the answer is
 * produced and sent without it. Smaller helpers hold ports that stay silent, count what arrives,
 * or refuse connections; where a server needs both loopback families, the two sockets share one
 * port number.
 */
#include "serveur_test.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <condition_variable>
#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace orvalune::test {

namespace {

// Enough workers for several clients keeping connections alive while others open new ones.
constexpr size_t nombreTravailleurs = 16;

// False on machines whose loopback has no IPv6 address (IPv6 turned off): the servers then listen
// on 127.0.0.1 alone, as nothing can reach ::1 there anyway.
bool bouclageIpv6()
{
    // Tried once and remembered; the probing socket closes when the lambda returns.
    static const bool disponible = [] {
        QTcpServer essai;
        return essai.listen(QHostAddress::LocalHostIPv6, 0);
    }();
    return disponible;
}

QByteArray versQt(const std::string &texte)
{
    // The size is passed along, so a body with zero bytes in it is not cut at the first one.
    return QByteArray(texte.data(), static_cast<qsizetype>(texte.size()));
}

std::string versStd(const QByteArray &octets)
{
    return {octets.constData(), static_cast<size_t>(octets.size())};
}

} // namespace

Reponse Reponse::json(QByteArray corps, int statut)
{
    Reponse reponse;
    reponse.statut = statut;
    reponse.corps = std::move(corps);
    return reponse;
}

Reponse Reponse::redirection(QByteArray cible, int statut)
{
    Reponse reponse;
    reponse.statut = statut;
    reponse.entetes.append({QByteArrayLiteral("Location"), std::move(cible)});
    return reponse;
}

Reponse &Reponse::avecEntete(QByteArray nom, QByteArray valeur)
{
    // Adds without replacing, so one name can be held twice; the reference returned lets calls be
    // chained.
    entetes.append({std::move(nom), std::move(valeur)});
    return *this;
}

QByteArray RequeteRecue::entete(const QByteArray &nom) const
{
    // The first match wins. An absent header and one with an empty value both give an empty array,
    // and aEntete() tells them apart.
    for (const auto &[cle, valeur] : entetes) {
        if (cle.compare(nom, Qt::CaseInsensitive) == 0)
            return valeur;
    }
    return {};
}

bool RequeteRecue::aEntete(const QByteArray &nom) const
{
    for (const auto &entree : entetes) {
        if (entree.first.compare(nom, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Shared with the handlers, which may outlive nothing: the destructor stops and joins them first.
struct ServeurTest::Etat
{
    // Guards arrete, scripts and requetes, which handlers and the test both use. The listeners,
    // their threads and the ports are set up by the constructor and not touched by handlers.
    mutable std::mutex verrou;
    std::condition_variable reveil;
    bool arrete = false;
    // Keyed by method and path. A Reponse is sent as it stands; a Generateur is called for each
    // request.
    std::map<std::pair<QByteArray, QByteArray>, std::variant<Reponse, Generateur>> scripts;
    QList<RequeteRecue> requetes;

    // One listener per loopback address (127.0.0.1 and ::1) on the same port, so that a client
    // resolving "localhost" to both families meets the server whichever it tries first.
    std::vector<std::unique_ptr<httplib::Server>> serveurs;
    std::vector<std::thread> fils;
    int portHttps = -1;
    int portHttp = -1;

    // False when the server stops meanwhile.
    bool attendre(std::chrono::milliseconds duree)
    {
        std::unique_lock verrouille(verrou);
        // wait_for() returns the predicate's value, so true means a stop and is negated. A stop
        // set before the wait is seen at once, and a spurious wake-up does not shorten the pause.
        return !reveil.wait_for(verrouille, duree, [this] { return arrete; });
    }

    bool estArrete() const
    {
        std::lock_guard verrouille(verrou);
        return arrete;
    }

    // Runs on a worker thread of the listener that received the request; chiffre says whether that
    // listener speaks TLS.
    void traiter(const httplib::Request &requete, httplib::Response &reponseHttp, bool chiffre)
    {
        RequeteRecue recue;
        recue.methode = versQt(requete.method);
        recue.chemin = versQt(requete.path);
        for (const auto &[nom, valeur] : requete.headers) {
            // Added by the server library itself, not sent by the client.
            if (nom == "REMOTE_ADDR" || nom == "REMOTE_PORT" || nom == "LOCAL_ADDR" ||
                nom == "LOCAL_PORT")
                continue;
            recue.entetes.append({versQt(nom), versQt(valeur)});
        }
        recue.corps = versQt(requete.body);
        recue.https = chiffre;

        // Stays in place when no script matches, so an unplanned request gets a 404 and is still
        // recorded.
        std::variant<Reponse, Generateur> script =
            Reponse::json(QByteArrayLiteral(R"({"message":"Ressource introuvable."})"), 404);
        {
            std::lock_guard verrouille(verrou);
            requetes.append(recue);
            const auto trouve = scripts.find({recue.methode, recue.chemin});
            if (trouve != scripts.end())
                script = trouve->second;
        }
        // The generator runs with verrou released, so it may itself call repondre() or requetes().
        Reponse reponse = std::holds_alternative<Reponse>(script)
                              ? std::get<Reponse>(script)
                              : std::get<Generateur>(script)(recue);

        if (reponse.attenteAvantTete.count() > 0 && !attendre(reponse.attenteAvantTete))
            return;

        reponseHttp.status = reponse.statut;
        for (const auto &[nom, valeur] : reponse.entetes)
            reponseHttp.set_header(versStd(nom), versStd(valeur));
        const auto type = versStd(reponse.typeContenu);
        // The body's forms are tried in order: an endless body comes before a raw one, and a raw
        // one before a pause or a cut. Fields of a later form have no effect once an earlier one
        // applies.
        if (reponse.corpsSansFin) {
            // The library calls the provider after this method has returned and reponse is gone,
            // so the provider shares ownership of the bytes. The two other providers do the same.
            const auto morceau = std::make_shared<std::string>(versStd(reponse.corps));
            reponseHttp.set_chunked_content_provider(
                type, [this, morceau](size_t, httplib::DataSink &puits) {
                    // Each call sends the whole of corps as one more chunk. As done() is not
                    // called, the library keeps asking until a write fails or the server stops.
                    return !estArrete() && puits.write(morceau->data(), morceau->size());
                });
            return;
        }
        if (!reponse.corpsBrut.isEmpty()) {
            // No length and no framing from the library: the bytes go out as they are, and the
            // connection closes after them.
            const auto brut = std::make_shared<std::string>(versStd(reponse.corpsBrut));
            reponseHttp.set_content_provider(type, [brut](size_t, httplib::DataSink &puits) {
                puits.write(brut->data(), brut->size());
                // With no length announced, the library would call the provider again without
                // this.
                puits.done();
                return true;
            });
            return;
        }
        if (reponse.pauseDansCorps.count() <= 0 && !reponse.coupureDansCorps) {
            reponseHttp.set_content(versStd(reponse.corps), type);
            return;
        }
        const auto corps = std::make_shared<std::string>(versStd(reponse.corps));
        const auto pause = reponse.pauseDansCorps;
        const bool coupure = reponse.coupureDansCorps;
        reponseHttp.set_content_provider(
            corps->size(), type,
            [this, corps, pause, coupure](size_t, size_t, httplib::DataSink &puits) {
                // Rounded up, so 5 bytes split into 3 and 2, and a single byte goes out entirely
                // in the first part. Both parts are written in one call, which is why the offset
                // and length arguments are unused.
                const size_t moitie = (corps->size() + 1) / 2;
                puits.write(corps->data(), moitie);
                // The head has already announced the full length, so stopping here leaves the
                // client with a truncated body. This comes before the wait, so pauseDansCorps has
                // no effect together with a cut.
                if (coupure)
                    return false;
                if (!attendre(pause))
                    return false;
                puits.write(corps->data() + moitie, corps->size() - moitie);
                return true;
            });
    }

    void installer(httplib::Server &serveur, bool chiffre)
    {
        const auto gestionnaire = [this, chiffre](const httplib::Request &requete,
                                                  httplib::Response &reponse) {
            traiter(requete, reponse, chiffre);
        };
        // Without it an answer's body on a reused connection waits ~40 ms for the client's
        // delayed ACK (Nagle); accepted sockets inherit it from the listening one.
        serveur.set_tcp_nodelay(true);
        // Matches any path, which leaves the choice of answer to the scripts map in traiter().
        const std::string tout = ".*";
        serveur.Get(tout, gestionnaire);
        serveur.Post(tout, gestionnaire);
        serveur.Put(tout, gestionnaire);
        serveur.Patch(tout, gestionnaire);
        serveur.Delete(tout, gestionnaire);
        serveur.Options(tout, gestionnaire);
        // The server takes ownership of the pool. Each listener gets its own, and a connection
        // kept alive occupies one of its workers.
        serveur.new_task_queue = [] { return new httplib::ThreadPool(nombreTravailleurs); };
    }

    // Both loopback listeners of one kind on one free port; -1 when none could be found.
    template <typename Fabrique>
    int ecouter(Fabrique fabrique, bool chiffre)
    {
        for (int essai = 0; essai < 20; ++essai) {
            std::unique_ptr<httplib::Server> ipv4 = fabrique();
            std::unique_ptr<httplib::Server> ipv6 = fabrique();
            // Both servers are configured before binding, because the socket options are applied
            // when the socket is created.
            for (auto *serveur : {ipv4.get(), ipv6.get()}) {
                installer(*serveur, chiffre);
                // Without SO_REUSEPORT (httplib's default): another process's listener on the
                // same ::1 port must make this bind fail, not share the port silently.
                serveur->set_socket_options([](socket_t prise) {
                    int oui = 1;
                    setsockopt(prise, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
                });
            }
            // The kernel chooses the port on IPv4 and the IPv6 server must then get the same
            // number. If it is taken on ::1, the next turn tries again with new servers.
            const int port = ipv4->bind_to_any_port("127.0.0.1");
            if (port <= 0)
                return -1;
            if (!bouclageIpv6()) {
                // The thread refers to the server object itself, so moving its unique_ptr into
                // serveurs does not disturb it.
                fils.push_back(demarrer(*ipv4));
                serveurs.push_back(std::move(ipv4));
                return port;
            }
            if (!ipv6->bind_to_port("::1", port))
                continue;
            // Threads start only after both binds have succeeded, so an abandoned try leaves none
            // running.
            for (auto *serveur : {ipv4.get(), ipv6.get()})
                fils.push_back(demarrer(*serveur));
            serveurs.push_back(std::move(ipv4));
            serveurs.push_back(std::move(ipv6));
            return port;
        }
        return -1;
    }

    // Starts the accept loop on a new thread and returns once it runs. The server must outlive the
    // thread, which holds a reference to it.
    static std::thread demarrer(httplib::Server &serveur)
    {
        std::thread fil([&serveur] { serveur.listen_after_bind(); });
        // stop() does nothing before the accept loop runs, and the destructor relies on it.
        while (!serveur.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return fil;
    }
};

ServeurTest::ServeurTest(bool certificatNonReconnu)
    : m_etat(std::make_shared<Etat>())
{
    const char *certificat = certificatNonReconnu ? ORVALUNE_INTRUS_CERT : ORVALUNE_TEST_CERT;
    const char *cle = certificatNonReconnu ? ORVALUNE_INTRUS_CLE : ORVALUNE_TEST_CLE;
    // A throwaway server checks the files first, so that a bad certificate is not reported as a
    // lack of ports below.
    if (!httplib::SSLServer(certificat, cle).is_valid())
        qFatal("ServeurTest: certificate or key unreadable");
    m_etat->portHttps = m_etat->ecouter(
        [certificat, cle] { return std::make_unique<httplib::SSLServer>(certificat, cle); }, true);
    m_etat->portHttp = m_etat->ecouter([] { return std::make_unique<httplib::Server>(); }, false);
    if (m_etat->portHttps <= 0 || m_etat->portHttp <= 0)
        qFatal("ServeurTest: no port free on both loopback addresses");
}

ServeurTest::~ServeurTest()
{
    {
        // The flag changes under the lock, so a handler about to sleep in attendre() cannot miss
        // the notification. Waking the handlers comes first because the listening threads end only
        // after their workers have finished.
        std::lock_guard verrouille(m_etat->verrou);
        m_etat->arrete = true;
    }
    m_etat->reveil.notify_all();
    for (const auto &serveur : m_etat->serveurs)
        serveur->stop();
    // The servers must still exist here: they are destroyed with Etat, after every listening
    // thread has been joined.
    for (auto &fil : m_etat->fils)
        fil.join();
}

int ServeurTest::port() const
{
    return m_etat->portHttps;
}

QString ServeurTest::adresseBase() const
{
    return QStringLiteral("https://localhost:%1").arg(port());
}

int ServeurTest::portHttp() const
{
    return m_etat->portHttp;
}

QString ServeurTest::adresseHttp() const
{
    return QStringLiteral("http://localhost:%1").arg(portHttp());
}

QString ServeurTest::cheminCa()
{
    return QString::fromUtf8(ORVALUNE_TEST_CA);
}

QList<QSslCertificate> ServeurTest::autorite()
{
    return QSslCertificate::fromPath(cheminCa());
}

void ServeurTest::repondre(const QByteArray &methode, const QByteArray &chemin, Reponse reponse)
{
    std::lock_guard verrouille(m_etat->verrou);
    // A later call for the same method and path replaces the earlier one, of either kind. It may
    // come while the server runs and takes effect from the next lookup.
    m_etat->scripts.insert_or_assign({methode, chemin}, std::move(reponse));
}

void ServeurTest::repondre(const QByteArray &methode, const QByteArray &chemin,
                           Generateur generateur)
{
    std::lock_guard verrouille(m_etat->verrou);
    m_etat->scripts.insert_or_assign({methode, chemin}, std::move(generateur));
}

QList<RequeteRecue> ServeurTest::requetes() const
{
    std::lock_guard verrouille(m_etat->verrou);
    return m_etat->requetes;
}

qsizetype ServeurTest::nombreRequetes() const
{
    std::lock_guard verrouille(m_etat->verrou);
    return m_etat->requetes.size();
}

// Waits for a total counted since the server started, not since this call. The count is checked
// before the deadline, so a total already reached gives true even with no time left.
bool ServeurTest::attendreRequetes(qsizetype nombre, std::chrono::milliseconds delai)
{
    const QDeadlineTimer fin(delai);
    while (nombreRequetes() < nombre) {
        if (fin.hasExpired())
            return false;
        // Lets a Qt client living on the calling thread make progress; with a plain sleep its
        // requests might never leave.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

namespace {

// Two servers on the same free port, one per loopback address.
void ecouterSurLesDeuxBouclages(QTcpServer &ipv4, QTcpServer &ipv6, const char *nom)
{
    for (int essai = 0; essai < 20; ++essai) {
        if (!ipv4.listen(QHostAddress::LocalHost))
            break;
        // Without IPv6 the IPv4 listener is enough. Otherwise ::1 must accept the same number, and
        // if it does not, IPv4 is closed so that the next turn can draw another port.
        if (!bouclageIpv6() || ipv6.listen(QHostAddress::LocalHostIPv6, ipv4.serverPort()))
            return;
        ipv4.close();
    }
    qFatal("%s: no port free on both loopback addresses", nom);
}

} // namespace

PortMuet::PortMuet()
    : m_serveur(std::make_unique<QTcpServer>())
    , m_serveurIpv6(std::make_unique<QTcpServer>())
{
    // Listening comes first, since pauseAccepting() acts on a socket that already exists.
    ecouterSurLesDeuxBouclages(*m_serveur, *m_serveurIpv6, "PortMuet");
    // The kernel still completes the TCP handshakes into the backlog; nobody ever reads them.
    m_serveur->pauseAccepting();
    m_serveurIpv6->pauseAccepting();
}

PortMuet::~PortMuet() = default;

int PortMuet::port() const
{
    return m_serveur->serverPort();
}

QString PortMuet::adresse() const
{
    return QStringLiteral("https://localhost:%1").arg(port());
}

// Accepts connections and counts them and their bytes, but writes nothing back, so a TLS client
// gets no further than its first message. The counting is done by Qt signals and advances only
// while the event loop of the servers' thread runs.
PortEspion::PortEspion()
    : m_serveur(std::make_unique<QTcpServer>())
    , m_serveurIpv6(std::make_unique<QTcpServer>())
{
    ecouterSurLesDeuxBouclages(*m_serveur, *m_serveurIpv6, "PortEspion");
    for (QTcpServer *serveur : {m_serveur.get(), m_serveurIpv6.get()}) {
        QObject::connect(serveur, &QTcpServer::newConnection, serveur, [this, serveur] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *prise = serveur->nextPendingConnection()) {
                ++m_connexions;
                // readAll() also empties the socket's buffer, so the sizes add up without counting
                // a byte twice.
                QObject::connect(prise, &QTcpSocket::readyRead, prise,
                                 [this, prise] { m_octets += prise->readAll().size(); });
            }
        });
    }
}

PortEspion::~PortEspion() = default;

int PortEspion::port() const
{
    return m_serveur->serverPort();
}

PortFerme::PortFerme()
    : m_socket(std::make_unique<QTcpSocket>())
{
    if (!m_socket->bind(QHostAddress::LocalHost, 0))
        qFatal("PortFerme: no loopback port");
}

PortFerme::~PortFerme() = default;

int PortFerme::port() const
{
    return m_socket->localPort();
}

QString PortFerme::adresse() const
{
    return QStringLiteral("https://localhost:%1").arg(port());
}

} // namespace orvalune::test
