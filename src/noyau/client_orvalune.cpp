#include "client_orvalune.h"

#include "configuration.h"
#include "decodage.h"
#include "journal.h"
#include "marche.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvalune {

namespace {

using std::chrono::milliseconds;

// Enough for any sane server, and a looping one cannot keep a request alive for long.
constexpr int renvoisMaximum = 10;

QString texteAutreDomaine()
{
    return QStringLiteral("Le serveur a renvoyé vers un autre domaine : requête refusée.");
}

QString texteTempsDepasse()
{
    return QStringLiteral("Le serveur n’a pas répondu à temps.");
}

QString texteTls()
{
    return QStringLiteral("La connexion sécurisée a échoué (certificat refusé).");
}

QString textePasDeConnexion(QString cause)
{
    if (cause.trimmed().isEmpty())
        cause = QStringLiteral("réseau indisponible");
    return QStringLiteral("Pas de connexion au serveur (") + cause + QStringLiteral(").");
}

QString texteFerme()
{
    return QStringLiteral("La demande a été annulée : la connexion au serveur est fermée.");
}

QString texteCoupure()
{
    return QStringLiteral("La connexion au serveur a été coupée avant la fin de la réponse.");
}

QString texteProtocole()
{
    return QStringLiteral("Le serveur a répondu hors du protocole HTTP.");
}

QString texteTropDeRenvois()
{
    return QStringLiteral("Le serveur a renvoyé la demande trop de fois : requête abandonnée.");
}

QString texteTeteIllisible()
{
    return QStringLiteral("Réponse illisible du serveur (en-tête illisible).");
}

QString texteDecompression()
{
    return QStringLiteral("Réponse illisible du serveur (décompression impossible).");
}

QString texteMorceaux()
{
    return QStringLiteral("Réponse illisible du serveur (découpage en morceaux invalide).");
}

QString texteReponseInattendue(int statut)
{
    return QStringLiteral("Le serveur a donné une réponse inattendue (%1).").arg(statut);
}

QString texteEchec(const QString &cause)
{
    return QStringLiteral("La demande au serveur a échoué (") + cause + QStringLiteral(").");
}

// The system's roots, each once. Reading them takes a tenth of a second or more, and Qt does
// not keep them. Thread-safe: any worker may be the first to ask.
const QList<QSslCertificate> &racinesDuSysteme()
{
    static const QList<QSslCertificate> racines = [] {
        QList<QSslCertificate> lues;
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
        // Linux distributions keep every root twice in their folder (under its name and under
        // its hash), which Qt reads file by file; their single bundle holds each once and
        // reads in half the time.
        for (const char *paquet : {"/etc/ssl/certs/ca-certificates.crt",
                                   "/etc/pki/tls/certs/ca-bundle.crt", "/etc/ssl/ca-bundle.pem"}) {
            lues = QSslCertificate::fromPath(QString::fromLatin1(paquet), QSsl::Pem,
                                             QSslCertificate::PatternSyntax::FixedString);
            if (!lues.isEmpty())
                break;
        }
#endif
        if (lues.isEmpty())
            lues = QSslConfiguration::systemCaCertificates();
        QList<QSslCertificate> uniques;
        QSet<QByteArray> empreintes;
        for (const QSslCertificate &racine : std::as_const(lues)) {
            const qsizetype avant = empreintes.size();
            empreintes.insert(racine.digest(QCryptographicHash::Sha256));
            if (empreintes.size() > avant)
                uniques.append(racine);
        }
        return uniques;
    }();
    return racines;
}

// Runs on a worker: loads the TLS backend and, when a root is added, every system root. The
// value handed back shares nothing the worker still touches.
QSslConfiguration configurationTls(QList<QSslCertificate> autorites, QByteArray pem)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!pem.trimmed().isEmpty())
        autorites += QSslCertificate::fromData(pem, QSsl::Pem);
    // Adding to the default configuration would drop the system roots (they load on demand).
    if (!autorites.isEmpty())
        tls.setCaCertificates(racinesDuSysteme() + autorites);
    return tls;
}

QByteArray agentUtilisateur()
{
    return QByteArrayLiteral("ORVALUNE-Natif/") + configuration::versionApplication +
           QByteArrayLiteral(" (Android, Windows)");
}

// The error codes Qt derives from an HTTP status of 400 or above; the body of such an answer is
// read like any other's. Every other code is a failure of the exchange itself.
bool erreurDuStatut(QNetworkReply::NetworkError erreur)
{
    return (erreur >= QNetworkReply::ContentAccessDenied &&
            erreur <= QNetworkReply::UnknownContentError) ||
           erreur == QNetworkReply::ProtocolInvalidOperationError ||
           (erreur >= QNetworkReply::InternalServerError &&
            erreur <= QNetworkReply::UnknownServerError);
}

enum class Phase { ouverture, tete, corps };

ErreurApi convertir(QNetworkReply::NetworkError erreur, const QString &texte, Phase phase)
{
    switch (erreur) {
    case QNetworkReply::SslHandshakeFailedError:
        return ErreurApi(texteTls());
    case QNetworkReply::ProtocolFailure:
        return ErreurApi(texteProtocole());
    case QNetworkReply::RemoteHostClosedError:
        if (phase != Phase::ouverture)
            return ErreurApi(texteCoupure());
        return ErreurApi(textePasDeConnexion(texte));
    case QNetworkReply::OperationCanceledError:
        return ErreurApi(texteFerme());
    // Qt's code for a body it could not decompress (or that expands suspiciously much).
    case QNetworkReply::UnknownContentError:
        return ErreurApi(texteDecompression());
    default:
        break;
    }
    if (erreur >= QNetworkReply::ConnectionRefusedError &&
        erreur <= QNetworkReply::UnknownProxyError)
        return ErreurApi(textePasDeConnexion(texte));
    return ErreurApi(texteEchec(texte));
}

// Qt joins repeated "Set-Cookie" headers with '\n'; the jar wants each value on its own.
QList<QByteArray> valeursSetCookie(const QByteArray &brut)
{
    if (brut.isEmpty())
        return {};
    return brut.split('\n');
}

// Writes one line when a request has ended, however it ended (a value, a refusal, a failure):
// method, path, last status, hops followed and duration. Only the path: a query, a header or a
// body may carry a secret.
class JournalDeRequete
{
public:
    JournalDeRequete(QByteArray methode, QString chemin)
        : m_methode(std::move(methode))
        , m_chemin(std::move(chemin))
        , m_exceptions(std::uncaught_exceptions())
    {
        m_duree.start();
    }
    ~JournalDeRequete()
    {
        // Leaving by an exception is how every failure of the pipeline ends.
        const bool echec = std::uncaught_exceptions() > m_exceptions;
        qCInfo(journalReseau).noquote().nospace()
            << m_methode << ' ' << m_chemin << " -> "
            << (statut > 0 ? QString::number(statut) : QStringLiteral("no status"))
            << (echec ? " failed" : " ok") << ", " << renvois << " redirect(s), "
            << m_duree.elapsed() << " ms";
    }
    JournalDeRequete(const JournalDeRequete &) = delete;
    JournalDeRequete &operator=(const JournalDeRequete &) = delete;

    int statut = 0;
    int renvois = 0;

private:
    QByteArray m_methode;
    QString m_chemin;
    int m_exceptions;
    QElapsedTimer m_duree;
};

// What a reply may hold unread; see Surveillance.
constexpr qint64 tamponDeLecture = qint64(1) * 1024 * 1024;

// Watches one reply (one hop): bounds its three waits (opening, head, body), each by `delai`, and
// the connection by the client's connection time-out, as Qt has neither; reads the body as it
// arrives so that its size stays bounded; hands the head to `surTete` as soon as it is read. This
// aborts the reply itself, and the flags tell these aborts apart from every other cancellation.
class Surveillance : public QObject
{
public:
    // A child of the reply: the pipeline resumes inside these handlers (abort() finishes the
    // reply at once), so this object must outlive them and goes with the reply's deleteLater.
    // `limite`: the deadline of a chain of redirects, which bounds this hop's opening and head.
    Surveillance(QNetworkReply *reponse, milliseconds delai, milliseconds delaiConnexion,
                 QDeadlineTimer limite, std::function<void()> surTete)
        : QObject(reponse)
        , m_reponse(reponse)
        , m_delai(delai)
        , m_limite(limite)
        , m_surTete(std::move(surTete))
    {
        m_attente.setSingleShot(true);
        m_connexion.setSingleShot(true);
        connect(&m_attente, &QTimer::timeout, this, [this] {
            delaiDepasse = true;
            m_reponse->abort();
        });
        connect(&m_connexion, &QTimer::timeout, this, [this] {
            connexionExpiree = true;
            m_reponse->abort();
        });
        // A reused connection emits no "encrypted"; "requestSent" comes in both cases.
        connect(reponse, &QNetworkReply::encrypted, this, &Surveillance::connecte);
        connect(reponse, &QNetworkReply::requestSent, this, &Surveillance::connecte);
        connect(reponse, &QNetworkReply::metaDataChanged, this, &Surveillance::teteRecue);
        connect(reponse, &QNetworkReply::readyRead, this, &Surveillance::lire);
        // Qt's network thread stops reading once this much waits unread: each read below then
        // copies at most this, instead of megabytes at once while the UI thread was busy.
        reponse->setReadBufferSize(tamponDeLecture);
        connect(reponse, &QNetworkReply::finished, this, &Surveillance::arreter);
        m_attente.start(attenteAvantLaTete());
        m_connexion.start(delaiConnexion);
    }

    // Takes what is left to read; called once more when the reply has finished.
    void lire()
    {
        const qint64 disponible = m_reponse->bytesAvailable();
        if (disponible <= 0 || tropVolumineux)
            return;
        if (disponible > tailleReponseMaximum - taille) {
            tropVolumineux = true;
            morceaux.clear();
            taille = 0;
            m_reponse->abort();
            return;
        }
        // Kept as it arrives, one piece per read: a single growing buffer would copy what it
        // already holds at each growth, megabytes at once on the UI thread for a large answer.
        QByteArray morceau = m_reponse->read(disponible);
        taille += morceau.size();
        morceaux.append(std::move(morceau));
    }

    // The whole body, its pieces given up.
    [[nodiscard]] QList<QByteArray> prendreMorceaux()
    {
        taille = 0;
        return std::exchange(morceaux, {});
    }

    Phase phase = Phase::ouverture;
    bool delaiDepasse = false;
    bool connexionExpiree = false;
    bool tropVolumineux = false;
    bool teteIllisible = false;
    QList<QByteArray> morceaux;
    qsizetype taille = 0;

private:
    [[nodiscard]] milliseconds attenteAvantLaTete() const
    {
        if (m_limite.isForever())
            return m_delai;
        const auto reste =
            std::chrono::duration_cast<milliseconds>(m_limite.remainingTimeAsDuration());
        return std::clamp(reste, milliseconds(0), m_delai);
    }

    void arreter()
    {
        m_attente.stop();
        m_connexion.stop();
        // It refers to the pipeline's frame, which moves on once the reply has finished.
        m_surTete = nullptr;
    }

    void connecte()
    {
        if (phase != Phase::ouverture)
            return;
        m_connexion.stop();
        phase = Phase::tete;
        m_attente.start(attenteAvantLaTete());
    }

    void teteRecue()
    {
        if (phase == Phase::corps ||
            !m_reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return;
        m_connexion.stop();
        phase = Phase::corps;
        // Qt 6.4 drops a head of more than about a hundred fields whole and reports status 200
        // with no field at all: its cookies are lost and the body cannot be trusted.
        if (m_reponse->rawHeaderPairs().isEmpty()) {
            teteIllisible = true;
            m_reponse->abort();
            return;
        }
        m_attente.start(m_delai);
        if (m_surTete)
            m_surTete();
    }

    QNetworkReply *m_reponse;
    milliseconds m_delai;
    QDeadlineTimer m_limite;
    std::function<void()> m_surTete;
    QTimer m_attente;
    QTimer m_connexion;
};

// The next address of a redirect answer, or none when the answer is final.
std::optional<QUrl> cibleDuRenvoi(const QNetworkReply &reponse, int statut)
{
    if (statut != 301 && statut != 302 && statut != 303 && statut != 307 && statut != 308)
        return std::nullopt;
    const QUrl location = reponse.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!location.isValid())
        return std::nullopt;
    return reponse.url().resolved(location);
}

QString texteDeRefus(const Json &resultat, int statut)
{
    const Json *trouvee = nullptr;
    for (const char *cle : {"motif", "message", "erreur"}) {
        const auto valeur = resultat.find(cle);
        if (valeur != resultat.end() && !valeur->is_null()) {
            trouvee = &*valeur;
            break;
        }
    }
    if (trouvee != nullptr && trouvee->is_string()) {
        const auto &brut = trouvee->get_ref<const std::string &>();
        const QString texte = QString::fromUtf8(brut.data(), static_cast<qsizetype>(brut.size()));
        if (!texte.trimmed().isEmpty())
            return texte;
    }
    return QStringLiteral("Le serveur a refusé la demande (%1).").arg(statut);
}

// The decoded object of a final answer: the value of a 2xx; for any other status, the server's
// refusal or the sentence of an unexpected answer.
Lecture<Json> lireJson(QByteArray corps, int statut)
{
    ResultatDecodage decodage = decoderJson(corps);
    corps = QByteArray();
    if (!decodage.valeur || (statut >= 200 && statut < 300))
        return decodage;
    if (statut >= 400)
        return {std::nullopt, texteDeRefus(*decodage.valeur, statut)};
    return {std::nullopt, texteReponseInattendue(statut)};
}

Lecture<QList<Instrument>> lireInstruments(QByteArray corps, int statut)
{
    if (statut >= 200 && statut < 300)
        return lireMarche(corps);
    return {std::nullopt, lireJson(std::move(corps), statut).erreur};
}

// From this size on, what a body and its reading leave behind is worth handing back to the
// system at once.
constexpr qsizetype corpsVolumineux = qsizetype(1) * 1024 * 1024;

// From this size on, any answer is decoded on a worker: decoding takes about a millisecond per
// 100 KiB, and a server may send up to tailleReponseMaximum where a few KiB are expected.
constexpr qsizetype corpsALireAilleurs = qsizetype(128) * 1024;

QByteArray assembler(QList<QByteArray> morceaux)
{
    if (morceaux.size() == 1)
        return morceaux.takeFirst();
    qsizetype taille = 0;
    for (const QByteArray &morceau : std::as_const(morceaux))
        taille += morceau.size();
    QByteArray corps;
    corps.reserve(taille);
    for (QByteArray &morceau : morceaux) {
        corps.append(morceau);
        morceau = QByteArray();
    }
    return corps;
}

template <typename Valeur>
Lecture<Valeur> lireSurUnFil(Lecture<Valeur> (*lire)(QByteArray, int), QList<QByteArray> morceaux,
                             int statut)
{
    QByteArray corps = assembler(std::move(morceaux));
    [[maybe_unused]] const qsizetype taille = corps.size();
    Lecture<Valeur> lu = lire(std::move(corps), statut);
#if defined(Q_OS_LINUX) && defined(__GLIBC__)
    // glibc keeps what is freed for later allocations; the megabytes of a large body (and of a
    // refusal's tree) would stay in the process's memory long after the answer was read.
    if (taille >= corpsVolumineux)
        malloc_trim(0);
#endif
    return lu;
}

} // namespace

ConfigurationClient ConfigurationClient::compilee()
{
    ConfigurationClient configurationCompilee;
    configurationCompilee.adresseBase = QString::fromUtf8(configuration::adresseBase);
    configurationCompilee.autoritesSupplementairesPem =
        QByteArray(configuration::autoriteSupplementaire);
    return configurationCompilee;
}

ClientOrvalune::ClientOrvalune(QObject *parent)
    : ClientOrvalune(ConfigurationClient::compilee(), parent)
{
}

ClientOrvalune::ClientOrvalune(ConfigurationClient configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
{
    m_adresseBase = m_configuration.adresseBase;
    while (m_adresseBase.endsWith(u'/'))
        m_adresseBase.chop(1);

    // Windows and Android then honour the system proxy as Linux builds already do.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_http = new QNetworkAccessManager(this);
    m_http->setAutoDeleteReplies(false);
    m_http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    // With an extra root, the system's roots must be read in full (a quarter of a second): that
    // starts at once, off the UI thread, to be over by the first request. Without one, loading
    // the TLS backend is short and waits for the first request, after the first frame.
    if (!m_configuration.autoritesSupplementaires.isEmpty() ||
        !m_configuration.autoritesSupplementairesPem.isEmpty())
        preparerTls();
}

QFuture<QSslConfiguration> ClientOrvalune::preparerTls()
{
    if (!m_tlsEnPreparation.isValid())
        m_tlsEnPreparation =
            QtConcurrent::run(configurationTls, m_configuration.autoritesSupplementaires,
                              m_configuration.autoritesSupplementairesPem);
    return m_tlsEnPreparation;
}

Entrepot &ClientOrvalune::entrepot()
{
    if (!m_entrepot)
        m_entrepot = m_configuration.dossierDonnees.isEmpty()
                         ? std::make_unique<Entrepot>()
                         : std::make_unique<Entrepot>(m_configuration.dossierDonnees);
    return *m_entrepot;
}

ClientOrvalune::~ClientOrvalune()
{
    // The pipelines still waiting resume here, see the client closed and touch nothing more.
    fermer();
    // The worker touches nothing of this object, but must not outlive Qt's TLS state at exit.
    m_tlsEnPreparation.waitForFinished();
    delete m_http;
    m_http = nullptr;
}

QCoro::Task<Json> ClientOrvalune::get(QString chemin,
                                      std::optional<std::chrono::milliseconds> delai)
{
    return envoyer<Json>(QByteArrayLiteral("GET"), std::move(chemin), delai.value_or(30s),
                         std::nullopt, &lireJson, Fil::appelant);
}

QCoro::Task<Json> ClientOrvalune::post(QString chemin, Json corps)
{
    return envoyer<Json>(QByteArrayLiteral("POST"), std::move(chemin), 30s, std::move(corps),
                         &lireJson, Fil::appelant);
}

QCoro::Task<Json> ClientOrvalune::version()
{
    return get(QStringLiteral("/api/version"), 10s);
}

QCoro::Task<Json> ClientOrvalune::typesDeCompte()
{
    return get(QStringLiteral("/api/acces/types"), 10s);
}

QCoro::Task<Json> ClientOrvalune::ouvrirEspace(QString code, bool seSouvenir, QString typeCompte)
{
    Json corps = Json::object();
    corps["type_compte"] = typeCompte.toStdString();
    corps["code_espace"] = code.toStdString();
    corps["se_souvenir"] = seSouvenir;
    corps["libelle_appareil"] = "PC ORVALUNE";
    return post(QStringLiteral("/api/acces/espace"), std::move(corps));
}

QCoro::Task<Json> ClientOrvalune::typeCodeMembre(QString membreId)
{
    Json corps = Json::object();
    corps["membre_id"] = membreId.toStdString();
    return post(QStringLiteral("/api/acces/type-code-membre"), std::move(corps));
}

QCoro::Task<Json> ClientOrvalune::connecterMembre(QString code, QString membreId)
{
    Json corps = Json::object();
    corps["membre_id"] = membreId.toStdString();
    corps["code_personnel"] = code.toStdString();
    return post(QStringLiteral("/api/acces/connexion-membre"), std::move(corps));
}

QCoro::Task<Json> ClientOrvalune::deconnecter()
{
    return post(QStringLiteral("/api/deconnexion"));
}

QCoro::Task<Json> ClientOrvalune::etat()
{
    return get(QStringLiteral("/api/etat"), 30s);
}

QCoro::Task<Json> ClientOrvalune::marche()
{
    return get(QStringLiteral("/api/marche"), 15s);
}

QCoro::Task<Json> ClientOrvalune::carte()
{
    return get(QStringLiteral("/api/carte"), 15s);
}

QCoro::Task<QList<Instrument>> ClientOrvalune::instrumentsDuMarche()
{
    return envoyer<QList<Instrument>>(QByteArrayLiteral("GET"), QStringLiteral("/api/marche"), 15s,
                                      std::nullopt, &lireInstruments, Fil::travailleur);
}

void ClientOrvalune::fermer()
{
    m_ferme = true;
    // Each abort resumes its pipeline at once, which then leaves the set.
    const auto enCours = m_enCours;
    for (QNetworkReply *reponse : enCours)
        reponse->abort();
    if (m_http != nullptr)
        m_http->clearConnectionCache();
}

QString ClientOrvalune::hoteAttendu() const
{
    return QUrl(m_adresseBase).host();
}

bool ClientOrvalune::memeHote(const QUrl &adresse) const
{
    return adresse.host() == hoteAttendu();
}

void ClientOrvalune::relancerLesDemandesEnAttente()
{
    // Qt 6.4 races an IPv4 and an IPv6 connection to a host that has both kinds of address, and
    // the requests made meanwhile stay queued until the first answer has ended (for ever when
    // that answer waits for them). Any new request makes Qt look at its queue again: a spare
    // connection is the one that sends nothing.
    if (m_nonEnvoyees.isEmpty() || m_ferme || !m_tls)
        return;
    const QUrl base(m_adresseBase);
    if (base.scheme() == u"https")
        m_http->connectToHostEncrypted(base.host(), base.port(443), *m_tls);
    else
        m_http->connectToHost(base.host(), base.port(80));
}

bool ClientOrvalune::memeOrigine(const QUrl &adresse) const
{
    // The port counts: another port of the same host is another server, which must not see the
    // jar's cookies.
    const QUrl base(m_adresseBase);
    const auto portParDefaut = [](const QUrl &url) {
        return url.port(url.scheme() == u"https" ? 443 : url.scheme() == u"http" ? 80 : -1);
    };
    return memeHote(adresse) && adresse.scheme() == base.scheme() &&
           portParDefaut(adresse) == portParDefaut(base);
}

template <typename Valeur>
QCoro::Task<Valeur>
ClientOrvalune::envoyer(QByteArray methode, QString chemin, std::chrono::milliseconds delai,
                        std::optional<Json> corps, Lecteur<Valeur> lire, Fil fil)
{
    JournalDeRequete journal(methode, chemin);
    if (m_ferme)
        throw ErreurApi(texteFerme());

    const QUrl adresse(m_adresseBase + chemin);
    if (!memeHote(adresse))
        throw ErreurApi(QStringLiteral("Adresse refusée : ") + adresse.toString());

    const QPointer<ClientOrvalune> client(this);
    if (!m_tls) {
        // Named, not a temporary of the co_await expression: GCC 12 destroys such temporaries
        // twice.
        QFuture<QSslConfiguration> preparation = preparerTls();
        QSslConfiguration tls = co_await preparation;
        if (client.isNull())
            throw ErreurApi(texteFerme());
        if (!m_tls)
            m_tls = std::move(tls);
        if (m_ferme)
            throw ErreurApi(texteFerme());
    }

    const bool https = adresse.scheme() == u"https";
    QNetworkRequest requete(adresse);
    requete.setSslConfiguration(*m_tls);
    requete.setRawHeader("Accept", "application/json");
    requete.setHeader(QNetworkRequest::UserAgentHeader, agentUtilisateur());
    // Cookies go through the jar only: Qt's own jar would store and re-send them unchecked.
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // HTTP/1.1 only. With HTTP/2 allowed, Qt 6.4 opens a single connection trying every address
    // of the host in turn; once it falls back to HTTP/1.1, a connection cut while the body is read
    // is taken for the losing half of an IPv4/IPv6 race when the host has both kinds of address
    // ("localhost" often does): the error is swallowed and the reply never ends.
    requete.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirects are followed below, one checked hop at a time: Qt 6.4's own following re-sends
    // the first request (a POST too) and mis-ends chains of three hops as a success.
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Sent again on every hop followed, which only the checks below make acceptable: no hop
    // leaves the origin (scheme, host and port) of the base address.
    if (const auto cookie = entrepot().enTeteCookie(adresse, https))
        requete.setRawHeader("Cookie", cookie->toUtf8());

    QByteArray verbe = std::move(methode);
    std::optional<QByteArray> charge;
    if (corps)
        charge =
            QByteArray::fromStdString(corps->dump(-1, ' ', false, Json::error_handler_t::replace));

    const auto attente = milliseconds(
        qRound64(static_cast<double>(delai.count()) * m_configuration.echelleAttentes));
    // One deadline for a chain of redirects: each hop restarting its own waits would let a
    // server keep a request alive for as many waits as it has hops.
    const QDeadlineTimer limiteDesRenvois(attente);

    for (int renvois = 0;; ++renvois) {
        if (renvois > 0 && limiteDesRenvois.hasExpired())
            throw ErreurApi(texteTempsDepasse());
        if (charge) {
            requete.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/json; charset=utf-8"));
            requete.setHeader(QNetworkRequest::ContentLengthHeader, charge->size());
        } else {
            requete.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
            requete.setHeader(QNetworkRequest::ContentLengthHeader, QVariant());
        }
        QNetworkReply *reponse = nullptr;
        if (verbe == "GET" && !charge)
            reponse = m_http->get(requete);
        else if (verbe == "POST")
            reponse = m_http->post(requete, charge.value_or(QByteArray()));
        else
            reponse = m_http->sendCustomRequest(requete, verbe, charge.value_or(QByteArray()));
        m_enCours.insert(reponse);
        m_nonEnvoyees.insert(reponse);
        connect(reponse, &QNetworkReply::requestSent, this, [this, reponse] {
            m_nonEnvoyees.remove(reponse);
            relancerLesDemandesEnAttente();
        });

        // The cookies of a head go to the jar as soon as it is read, so that they stay even when
        // the body then fails; only the answers of the hops followed are consumed on the way,
        // like an HTTP client that follows redirects itself.
        bool temoinsRanges = false;
        const auto rangerLesTemoins = [client, reponse, adresse, &temoinsRanges] {
            if (client.isNull() || temoinsRanges)
                return;
            temoinsRanges = true;
            client->entrepot().ranger(adresse, valeursSetCookie(reponse->rawHeader("Set-Cookie")),
                                      client->hoteAttendu());
        };
        const auto renvoiSuivable = [this, renvois](const std::optional<QUrl> &cible) {
            return cible && renvois < renvoisMaximum && memeOrigine(*cible);
        };
        auto *surveillance = new Surveillance(
            reponse, attente, m_configuration.delaiConnexion,
            renvois == 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : limiteDesRenvois,
            [reponse, &renvoiSuivable, &rangerLesTemoins] {
                const int statut =
                    reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (!renvoiSuivable(cibleDuRenvoi(*reponse, statut)))
                    rangerLesTemoins();
            });

        co_await reponse;
        // Still inside the reply's "finished": it may not be deleted right here.
        reponse->deleteLater();
        if (client.isNull())
            throw ErreurApi(texteFerme());
        m_enCours.remove(reponse);
        m_nonEnvoyees.remove(reponse);
        if (m_ferme)
            throw ErreurApi(texteFerme());
        surveillance->lire();

        const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        journal.statut = statut;
        journal.renvois = renvois;
        const auto erreur = reponse->error();
        const auto suivante = cibleDuRenvoi(*reponse, statut);
        // Judged by Qt's error first: a reply that failed is never a value, whatever status Qt
        // also reports (it keeps 200 after a failed decompression or a malformed chunk).
        const bool echange =
            erreur == QNetworkReply::NoError || (statut >= 400 && erreurDuStatut(erreur));
        const bool aSuivre = echange && !surveillance->delaiDepasse &&
                             !surveillance->tropVolumineux && renvoiSuivable(suivante);
        if (statut > 0 && !aSuivre && !surveillance->teteIllisible)
            rangerLesTemoins();

        if (surveillance->tropVolumineux)
            throw ErreurApi(texteTropVolumineux());
        if (surveillance->teteIllisible)
            throw ErreurApi(texteTeteIllisible());
        if (surveillance->delaiDepasse)
            throw ErreurApi(texteTempsDepasse());
        if (surveillance->connexionExpiree)
            throw ErreurApi(textePasDeConnexion({}));
        if (!echange)
            throw convertir(erreur, reponse->errorString(), surveillance->phase);
        if (statut <= 0)
            throw ErreurApi(texteProtocole());

        if (suivante && !aSuivre) {
            if (!memeOrigine(*suivante))
                throw ErreurApi(texteAutreDomaine());
            throw ErreurApi(texteTropDeRenvois());
        }
        if (aSuivre) {
            // As browsers do: 303, and 301 or 302 after a POST, go on with a GET without body.
            if (statut == 303 || ((statut == 301 || statut == 302) && verbe == "POST")) {
                verbe = QByteArrayLiteral("GET");
                charge.reset();
            }
            requete.setUrl(*suivante);
            continue;
        }

        // Qt 6.4 takes a chunk size it cannot read ("zz", "-5") for the last chunk and reports
        // a complete, empty answer: a chunked answer without a single byte is not trusted.
        if (surveillance->taille == 0 &&
            reponse->rawHeader("Transfer-Encoding").toLower().contains("chunked"))
            throw ErreurApi(texteMorceaux());
        const bool volumineux = surveillance->taille >= corpsALireAilleurs;
        QList<QByteArray> recu = surveillance->prendreMorceaux();
        Lecture<Valeur> lu;
        if (fil == Fil::travailleur || volumineux) {
            QFuture<Lecture<Valeur>> lecture =
                QtConcurrent::run(&lireSurUnFil<Valeur>, lire, std::move(recu), statut);
            // Awaited as a QFuture<void>, then taken: awaiting the QFuture itself would copy the
            // value out of it. Named: GCC 12 destroys a temporary of a co_await expression twice.
            QFuture<void> fin(lecture);
            co_await fin;
            // The reply may be gone by now: below, only this frame's own values are used.
            if (client.isNull() || m_ferme)
                throw ErreurApi(texteFerme());
            lu = lecture.takeResult();
        } else {
            lu = lire(assembler(std::move(recu)), statut);
        }
        if (!lu.valeur)
            throw ErreurApi(std::move(lu.erreur));
        co_return std::move(*lu.valeur);
    }
}

} // namespace orvalune
