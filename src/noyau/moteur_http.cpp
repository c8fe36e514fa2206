#include "moteur_http.h"

#include "decompression.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QPointer>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace orvalune {

using Horloge = std::chrono::steady_clock;

namespace {

// Milliseconds the network thread sleeps when nothing is due.
constexpr long attenteAuRepos = 60000;

QString texteDuSysteme(long numero)
{
    if (numero == 0)
        return {};
#ifdef _WIN32
    // Winsock's codes are the system's messages, not the C library's.
    wchar_t tampon[512] = {};
    const DWORD longueur = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(numero), 0, tampon, static_cast<DWORD>(std::size(tampon)), nullptr);
    return QString::fromWCharArray(tampon, static_cast<qsizetype>(longueur)).trimmed();
#else
    char tampon[256] = {};
    // The GNU form returns the text, which may or may not be the buffer.
    const char *texte = strerror_r(static_cast<int>(numero), tampon, sizeof tampon);
    return QString::fromLocal8Bit(texte);
#endif
}

bool commencePar(QByteArrayView ligne, QByteArrayView nom)
{
    return ligne.size() > nom.size() && ligne.at(nom.size()) == ':' &&
           QByteArrayView(ligne.data(), nom.size()).compare(nom, Qt::CaseInsensitive) == 0;
}

QByteArray valeurDuChamp(QByteArrayView ligne, qsizetype longueurNom)
{
    return ligne.sliced(longueurNom + 1).trimmed().toByteArray();
}

// The proxy Qt's resolution gives for this address (the system's unless the application set
// one), in libcurl's terms: an empty text means a direct connection.
struct Mandataire
{
    QByteArray adresse;
    QByteArray utilisateur;
    QByteArray motDePasse;
};

Mandataire mandatairePour(const QByteArray &adresse)
{
    const QList<QNetworkProxy> proposes =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl::fromEncoded(adresse)));
    for (const QNetworkProxy &propose : proposes) {
        QByteArray schema;
        switch (propose.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            return {};
        case QNetworkProxy::HttpProxy:
            schema = "http://";
            break;
        case QNetworkProxy::Socks5Proxy:
            // The proxy resolves the name, as Qt's own SOCKS5 client lets it.
            schema = "socks5h://";
            break;
        default:
            // A caching or FTP proxy cannot carry an HTTPS request.
            continue;
        }
        QByteArray hote = QUrl::toAce(propose.hostName());
        if (hote.contains(':'))
            hote = '[' + hote + ']';
        return {schema + hote + ':' + QByteArray::number(propose.port()), propose.user().toUtf8(),
                propose.password().toUtf8()};
    }
    return {};
}

} // namespace

// ---- The network thread -------------------------------------------------------------------

struct MoteurHttp::Fil
{
    // One exchange, owned by the network thread once handed over.
    struct Transfert
    {
        Fil *fil = nullptr;
        Id id = 0;
        RequeteHttp requete;
        CURL *facile = nullptr;
        curl_slist *entetes = nullptr;
        Mandataire mandataire;
        char erreur[CURL_ERROR_SIZE] = {};
        int envois = 0;
        bool envoye = false;
        // The head being read.
        int statut = 0;
        int champs = 0;
        qsizetype octetsTete = 0;
        TeteHttp tete;
        QByteArray codages;
        bool corpsCommence = false;
        std::unique_ptr<Decompression> decompression;
        QList<QByteArray> morceaux;
        // Why this side stopped the exchange, if it did.
        std::optional<FinHttp::Issue> abandon;

        ~Transfert()
        {
            if (facile != nullptr)
                curl_easy_cleanup(facile);
            curl_slist_free_all(entetes);
        }
    };

    struct Commande
    {
        std::unique_ptr<Transfert> lancement;
        Id annulation = 0;
    };

    MoteurHttp *moteur;
    Reglages reglages;
    QByteArray autorites;
    std::mutex verrou;
    std::vector<Commande> commandes;
    std::atomic<bool> arret = false;
    CURLM *multi = nullptr;
    std::thread fil;
    std::map<Id, std::unique_ptr<Transfert>> transferts;
    // Idle kept-alive connections, by their addresses, with their socket and the moment they
    // fell idle.
    struct Inactive
    {
        curl_socket_t prise;
        Horloge::time_point depuis;
    };
    std::map<QByteArray, Inactive> inactives;

    static QByteArray cleDeConnexion(const char *ipLocale, long portLocal, const char *ipDistante,
                                     long portDistant)
    {
        return QByteArray(ipLocale) + ' ' + QByteArray::number(portLocal) + ' ' +
               QByteArray(ipDistante) + ' ' + QByteArray::number(portDistant);
    }

    Fil(MoteurHttp *m, Reglages r)
        : moteur(m)
        , reglages(std::move(r))
    {
        // Made before the thread starts, so that it touches nothing of the UI thread's.
        multi = curl_multi_init();
        fil = std::thread([this] { tourner(); });
    }

    ~Fil()
    {
        arret = true;
        curl_multi_wakeup(multi);
        fil.join();
    }

    void envoyer(Commande commande)
    {
        {
            std::lock_guard verrouille(verrou);
            commandes.push_back(std::move(commande));
        }
        curl_multi_wakeup(multi);
    }

    // Posts `action` to the UI thread; dropped there if the exchange was cancelled meanwhile.
    void signaler(Id id, std::function<void(Rappels &)> action, bool derniere)
    {
        QMetaObject::invokeMethod(
            moteur,
            [m = moteur, id, action = std::move(action), derniere] {
                m->recevoir(id, action, derniere);
            },
            Qt::QueuedConnection);
    }

#if defined(__ANDROID__)
    // Android keeps its roots one PEM file each, named by OpenSSL's old subject hash, which
    // OpenSSL's by-hash lookup does not use: they are read once, on this thread, into the blob of
    // trusted roots. Android 14 moved them into the Conscrypt module; older systems keep them in
    // /system. Roots a user added are left out, as Android leaves them out for apps.
    static QByteArray racinesAndroid()
    {
        for (const char *dossier :
             {"/apex/com.android.conscrypt/cacerts", "/system/etc/security/cacerts"}) {
            const QDir racines(QString::fromLatin1(dossier));
            const QStringList fichiers = racines.entryList(QDir::Files, QDir::Name);
            if (fichiers.isEmpty())
                continue;
            QByteArray pem;
            for (const QString &nom : fichiers) {
                QFile fichier(racines.filePath(nom));
                if (fichier.open(QIODevice::ReadOnly))
                    pem += '\n' + fichier.readAll();
            }
            return pem;
        }
        return {};
    }
#endif

    void tourner()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        QByteArray pem = reglages.autoritesPem;
        for (const QSslCertificate &autorite : std::as_const(reglages.autorites))
            pem += '\n' + autorite.toPem();
#if defined(__ANDROID__)
        pem += racinesAndroid();
#endif
        autorites = pem.trimmed();
        while (!arret) {
            executerCommandes();
            int actifs = 0;
            curl_multi_perform(multi, &actifs);
            terminerCeQuiEstFini();
            // Idle, the thread sleeps until it is handed something or a connection expires.
            long attente = -1;
            curl_multi_timeout(multi, &attente);
            if (attente < 0)
                attente = attenteAuRepos;
            attente = std::min(attente, fermerLesInactives());
            if (attente > 0)
                curl_multi_poll(multi, nullptr, 0, static_cast<int>(attente), nullptr);
        }
        for (auto &[id, transfert] : transferts)
            curl_multi_remove_handle(multi, transfert->facile);
        transferts.clear();
        curl_multi_cleanup(multi);
    }

    void executerCommandes()
    {
        std::vector<Commande> aFaire;
        {
            std::lock_guard verrouille(verrou);
            aFaire.swap(commandes);
        }
        if (std::any_of(aFaire.begin(), aFaire.end(),
                        [](const Commande &commande) { return commande.lancement != nullptr; }))
            ecarterLesInactivesLisibles();
        for (Commande &commande : aFaire) {
            if (commande.lancement) {
                std::unique_ptr<Transfert> transfert = std::move(commande.lancement);
                const Id id = transfert->id;
                if (preparer(*transfert)) {
                    curl_multi_add_handle(multi, transfert->facile);
                    transferts.emplace(id, std::move(transfert));
                } else {
                    FinHttp fin;
                    fin.issue = FinHttp::Issue::autre;
                    fin.cause = QString::fromUtf8(transfert->erreur);
                    signaler(
                        id, [fin](Rappels &r) { r.fin(fin); }, true);
                }
            } else {
                const auto trouve = transferts.find(commande.annulation);
                if (trouve != transferts.end()) {
                    curl_multi_remove_handle(multi, trouve->second->facile);
                    transferts.erase(trouve);
                }
            }
        }
    }

    bool preparer(Transfert &t)
    {
        t.fil = this;
        t.facile = curl_easy_init();
        if (t.facile == nullptr)
            return false;
        CURL *f = t.facile;
        const RequeteHttp &r = t.requete;
        curl_easy_setopt(f, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(f, CURLOPT_ERRORBUFFER, t.erreur);
        curl_easy_setopt(f, CURLOPT_URL, r.adresse.constData());
        curl_easy_setopt(f, CURLOPT_PROTOCOLS_STR, "https,http");
        curl_easy_setopt(f, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(f, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(f, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(reglages.delaiConnexion.count()));
        curl_easy_setopt(f, CURLOPT_MAXAGE_CONN, static_cast<long>(reglages.expiration.count()));
        curl_easy_setopt(f, CURLOPT_USERAGENT, reglages.agentUtilisateur.constData());
        // Redirects are followed by the pipeline, one checked hop at a time.
        curl_easy_setopt(f, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(f, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        t.entetes = curl_slist_append(t.entetes, "Accept-Encoding: gzip, deflate");
        t.entetes = curl_slist_append(t.entetes, "Accept-Language: fr");
        // A body is written at once, never after waiting for a "100 Continue".
        t.entetes = curl_slist_append(t.entetes, "Expect:");
        for (const QByteArray &entete : r.entetes)
            t.entetes = curl_slist_append(t.entetes, entete.constData());
        curl_easy_setopt(f, CURLOPT_HTTPHEADER, t.entetes);
        if (r.corps) {
            curl_easy_setopt(f, CURLOPT_POST, 1L);
            curl_easy_setopt(f, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(r.corps->size()));
            curl_easy_setopt(f, CURLOPT_POSTFIELDS, r.corps->constData());
            // A connection of its own: libcurl writes a request again when a reused connection
            // turns out dead, and a body must reach the server once at most.
            curl_easy_setopt(f, CURLOPT_FRESH_CONNECT, 1L);
        } else {
            curl_easy_setopt(f, CURLOPT_HTTPGET, 1L);
        }
        if (r.methode != "GET" && r.methode != "POST")
            curl_easy_setopt(f, CURLOPT_CUSTOMREQUEST, r.methode.constData());
#if defined(_WIN32)
        curl_easy_setopt(f, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#elif defined(__linux__) && !defined(__ANDROID__)
        // Roots looked up by hash when a chain needs one, instead of the whole bundle parsed at
        // the first request.
        curl_easy_setopt(f, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(f, CURLOPT_CAPATH, "/etc/ssl/certs");
#endif
        if (!autorites.isEmpty()) {
            curl_blob blob{const_cast<char *>(autorites.constData()),
                           static_cast<size_t>(autorites.size()), CURL_BLOB_NOCOPY};
            curl_easy_setopt(f, CURLOPT_CAINFO_BLOB, &blob);
        }
        t.mandataire = mandatairePour(r.adresse);
        curl_easy_setopt(f, CURLOPT_PROXY, t.mandataire.adresse.constData());
        if (!t.mandataire.utilisateur.isEmpty()) {
            curl_easy_setopt(f, CURLOPT_PROXYUSERNAME, t.mandataire.utilisateur.constData());
            curl_easy_setopt(f, CURLOPT_PROXYPASSWORD, t.mandataire.motDePasse.constData());
        }
        curl_easy_setopt(f, CURLOPT_PREREQFUNCTION, &Fil::avantEnvoi);
        curl_easy_setopt(f, CURLOPT_PREREQDATA, &t);
        curl_easy_setopt(f, CURLOPT_HEADERFUNCTION, &Fil::ligneDeTete);
        curl_easy_setopt(f, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(f, CURLOPT_WRITEFUNCTION, &Fil::octetsDuCorps);
        curl_easy_setopt(f, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(f, CURLOPT_CLOSESOCKETFUNCTION, &Fil::fermerPrise);
        curl_easy_setopt(f, CURLOPT_CLOSESOCKETDATA, this);
        return true;
    }

    static int avantEnvoi(void *donnees, char *ipDistante, char *ipLocale, int portDistant,
                          int portLocal)
    {
        auto &t = *static_cast<Transfert *>(donnees);
        ++t.envois;
        t.fil->inactives.erase(cleDeConnexion(ipLocale, portLocal, ipDistante, portDistant));
        // libcurl writes a request again on a new connection when the reused one died before
        // any byte of the answer; a body never goes twice, and nothing goes a third time.
        if (t.envois > (t.requete.corps ? 1 : 2)) {
            t.abandon = FinHttp::Issue::coupure;
            return CURL_PREREQFUNC_ABORT;
        }
        t.envoye = true;
        // A new head begins with each copy.
        t.statut = 0;
        t.champs = 0;
        if (t.envois == 1)
            t.fil->signaler(
                t.id, [](Rappels &r) { r.envoi(); }, false);
        return CURL_PREREQFUNC_OK;
    }

    static size_t ligneDeTete(char *octets, size_t taille, size_t nombre, void *donnees)
    {
        auto &t = *static_cast<Transfert *>(donnees);
        const size_t n = taille * nombre;
        t.octetsTete += static_cast<qsizetype>(n);
        if (t.octetsTete > octetsMaxTete) {
            t.abandon = FinHttp::Issue::teteIllisible;
            return 0;
        }
        // Trailer fields after a chunked body are not read.
        if (t.corpsCommence)
            return n;
        QByteArrayView ligne(octets, static_cast<qsizetype>(n));
        while (ligne.endsWith('\n') || ligne.endsWith('\r'))
            ligne.chop(1);
        if (ligne.startsWith("HTTP/")) {
            const qsizetype espace = ligne.indexOf(' ');
            const QByteArrayView reste = espace < 0 ? QByteArrayView() : ligne.sliced(espace + 1);
            t.statut = reste.first(std::min<qsizetype>(3, reste.size())).toInt();
            t.champs = 0;
            t.tete = {};
            t.codages.clear();
            if (t.statut < 100 || t.statut > 999) {
                t.abandon = FinHttp::Issue::protocole;
                return 0;
            }
            return n;
        }
        if (!ligne.isEmpty()) {
            if (++t.champs > champsMaxTete) {
                t.abandon = FinHttp::Issue::teteIllisible;
                return 0;
            }
            if (commencePar(ligne, "set-cookie"))
                t.tete.temoins.append(valeurDuChamp(ligne, 10));
            else if (commencePar(ligne, "location"))
                t.tete.location = valeurDuChamp(ligne, 8);
            else if (commencePar(ligne, "content-encoding"))
                t.codages += ',' + valeurDuChamp(ligne, 16);
            return n;
        }
        // The end of a head. Interim answers are skipped with their fields; a switch of
        // protocol nobody asked for ends the exchange.
        if (t.statut == 101) {
            t.abandon = FinHttp::Issue::intermediaire;
            return 0;
        }
        if (t.statut < 200)
            return n;
        t.corpsCommence = true;
        t.tete.statut = t.statut;
        t.decompression = std::make_unique<Decompression>(t.codages, t.fil->reglages.tailleMaximum);
        t.fil->signaler(
            t.id, [tete = std::move(t.tete)](Rappels &r) { r.tete(tete); }, false);
        t.tete = {};
        return n;
    }

    static size_t octetsDuCorps(char *octets, size_t taille, size_t nombre, void *donnees)
    {
        auto &t = *static_cast<Transfert *>(donnees);
        const size_t n = taille * nombre;
        if (!t.decompression) {
            t.abandon = FinHttp::Issue::protocole;
            return 0;
        }
        switch (t.decompression->ajouter(QByteArrayView(octets, static_cast<qsizetype>(n)),
                                         t.morceaux)) {
        case Decompression::Etat::illisible:
            t.abandon = FinHttp::Issue::decompression;
            return 0;
        case Decompression::Etat::tropVolumineux:
            t.abandon = FinHttp::Issue::tropVolumineux;
            return 0;
        default:
            return n;
        }
    }

    static int fermerPrise(void *donnees, curl_socket_t prise)
    {
        std::erase_if(static_cast<Fil *>(donnees)->inactives,
                      [prise](const auto &inactive) { return inactive.second.prise == prise; });
#ifdef _WIN32
        return closesocket(prise);
#else
        return ::close(prise);
#endif
    }

    // An idle connection has nothing to read unless the server ended it. FAULT of libcurl 7.88: a
    // TLS close_notify with TCP held open looks alive to its own check (it peeks at the socket and
    // sees bytes), and it writes the next request there. Such a connection is closed before any
    // request can be given it. TEST: tst_transport apresUnCloseNotify. FIXED IN: none known.
    void ecarterLesInactivesLisibles()
    {
        for (auto it = inactives.begin(); it != inactives.end();) {
            if (lisible(it->second.prise)) {
                fermerPourDeBon(it->second.prise);
                it = inactives.erase(it);
            } else {
                ++it;
            }
        }
    }

    static bool lisible(curl_socket_t prise)
    {
#ifdef _WIN32
        WSAPOLLFD attente{prise, POLLRDNORM, 0};
        return WSAPoll(&attente, 1, 0) > 0;
#else
        pollfd attente{prise, POLLIN, 0};
        return ::poll(&attente, 1, 0) > 0;
#endif
    }

    // libcurl sees it dead at its next look and closes it; the server and any NAT on the way
    // see it end now.
    static void fermerPourDeBon(curl_socket_t prise)
    {
#ifdef _WIN32
        ::shutdown(prise, SD_BOTH);
#else
        ::shutdown(prise, SHUT_RDWR);
#endif
    }

    // Closes the connections idle for longer than allowed; gives how long until the next one is
    // due.
    long fermerLesInactives()
    {
        const auto maintenant = Horloge::now();
        long prochaine = attenteAuRepos;
        for (auto it = inactives.begin(); it != inactives.end();) {
            const auto echeance = it->second.depuis + reglages.expiration;
            if (echeance <= maintenant) {
                fermerPourDeBon(it->second.prise);
                it = inactives.erase(it);
                continue;
            }
            prochaine = std::min<long>(
                prochaine, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 echeance - maintenant)
                                                 .count()) +
                               1);
            ++it;
        }
        return prochaine;
    }

    // The connection of a transfer that ended, when libcurl keeps it for the next request.
    void retenirInactive(CURL *facile)
    {
        curl_socket_t prise = CURL_SOCKET_BAD;
        char *ipLocale = nullptr;
        char *ipDistante = nullptr;
        long portLocal = 0;
        long portDistant = 0;
        if (curl_easy_getinfo(facile, CURLINFO_ACTIVESOCKET, &prise) != CURLE_OK ||
            prise == CURL_SOCKET_BAD ||
            curl_easy_getinfo(facile, CURLINFO_LOCAL_IP, &ipLocale) != CURLE_OK ||
            curl_easy_getinfo(facile, CURLINFO_LOCAL_PORT, &portLocal) != CURLE_OK ||
            curl_easy_getinfo(facile, CURLINFO_PRIMARY_IP, &ipDistante) != CURLE_OK ||
            curl_easy_getinfo(facile, CURLINFO_PRIMARY_PORT, &portDistant) != CURLE_OK ||
            ipLocale == nullptr || ipDistante == nullptr)
            return;
        inactives[cleDeConnexion(ipLocale, portLocal, ipDistante, portDistant)] = {prise,
                                                                                   Horloge::now()};
    }

    void terminerCeQuiEstFini()
    {
        int restants = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &restants)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            Transfert *t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            const CURLcode code = message->data.result;
            FinHttp fin = conclure(*t, code);
            if (code == CURLE_OK)
                retenirInactive(t->facile);
            const Id id = t->id;
            curl_multi_remove_handle(multi, t->facile);
            transferts.erase(id);
            signaler(
                id, [fin = std::move(fin)](Rappels &r) mutable { r.fin(std::move(fin)); }, true);
        }
    }

    static FinHttp conclure(Transfert &t, CURLcode code)
    {
        using Issue = FinHttp::Issue;
        FinHttp fin;
        fin.statut = t.corpsCommence ? t.statut : 0;
        if (t.abandon) {
            fin.issue = *t.abandon;
            return fin;
        }
        if (code == CURLE_OK) {
            if (!t.corpsCommence || !t.decompression) {
                // FAULT of libcurl 7.88: it ends without a failure when the connection closes
                // inside a head. TEST: tst_transport coupureAvantLaTete. FIXED IN: none known.
                fin.issue = t.envoye ? Issue::coupure : Issue::protocole;
            } else if (t.decompression->terminer() != Decompression::Etat::termine) {
                fin.issue = Issue::decompression;
            } else {
                fin.issue = Issue::reponse;
                fin.taille = t.decompression->taille();
                fin.morceaux = std::exchange(t.morceaux, {});
            }
            return fin;
        }
        long systeme = 0;
        curl_easy_getinfo(t.facile, CURLINFO_OS_ERRNO, &systeme);
        switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            fin.issue = Issue::pasDeConnexion;
            fin.cause = texteDuSysteme(systeme);
            return fin;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            fin.issue = Issue::tls;
            return fin;
        case CURLE_SSL_CONNECT_ERROR:
            // A connection cut during the handshake is no verdict on the certificate.
            if (systeme != 0) {
                fin.issue = Issue::pasDeConnexion;
                fin.cause = texteDuSysteme(systeme);
            } else {
                fin.issue = Issue::tls;
            }
            return fin;
        case CURLE_OUT_OF_MEMORY:
            // What libcurl says of a single field past its own bound (100 KiB).
            if (t.envoye && !t.corpsCommence) {
                fin.issue = Issue::teteIllisible;
                return fin;
            }
            break;
        case CURLE_RECV_ERROR:
            // libcurl reports bad chunk framing only by its text. TEST: tst_transport decoupage.
            if (std::strstr(t.erreur, "chunked-encoding") != nullptr) {
                fin.issue = Issue::morceaux;
                return fin;
            }
            [[fallthrough]];
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            if (t.envoye) {
                fin.issue = Issue::coupure;
            } else {
                fin.issue = Issue::pasDeConnexion;
                fin.cause = texteDuSysteme(systeme);
            }
            return fin;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_RANGE_ERROR:
            fin.issue = Issue::protocole;
            return fin;
        default:
            break;
        }
        fin.issue = Issue::autre;
        fin.cause = QString::fromUtf8(t.erreur[0] != '\0' ? t.erreur : curl_easy_strerror(code));
        return fin;
    }
};

// ---- The UI thread's side -----------------------------------------------------------------

MoteurHttp::MoteurHttp(Reglages reglages, QObject *parent)
    : QObject(parent)
    , m_reglages(std::move(reglages))
{
}

MoteurHttp::~MoteurHttp()
{
    m_rappels.clear();
    m_fil.reset();
}

MoteurHttp::Id MoteurHttp::lancer(RequeteHttp requete, Rappels rappels)
{
    if (!m_fil)
        m_fil = std::make_unique<Fil>(this, m_reglages);
    const Id id = ++m_suivant;
    auto transfert = std::make_unique<Fil::Transfert>();
    transfert->id = id;
    transfert->requete = std::move(requete);
    m_rappels.insert(id, std::move(rappels));
    m_fil->envoyer({std::move(transfert), 0});
    return id;
}

void MoteurHttp::annuler(Id id)
{
    if (m_rappels.remove(id) && m_fil)
        m_fil->envoyer({nullptr, id});
}

void MoteurHttp::recevoir(Id id, const std::function<void(Rappels &)> &action, bool derniere)
{
    const auto trouve = m_rappels.find(id);
    if (trouve == m_rappels.end())
        return;
    if (!derniere) {
        action(*trouve);
        return;
    }
    // Taken out first: the last callback may start or cancel other exchanges.
    Rappels rappels = std::move(*trouve);
    m_rappels.erase(trouve);
    action(rappels);
}

} // namespace orvalune
