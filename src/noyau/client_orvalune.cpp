#include "client_orvalune.h"

#include "configuration.h"
#include "decodage.h"
#include "journal.h"
#include "json.h"
#include "marche.h"
#include "memoire.h"
#include "palliatifs_qt.h"
#include "phrases_api.h"
#include "surveillance.h"
#include "texte_serveur.h"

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
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <utility>

// The pipeline, in the order a request meets it: the request is built (construireRequete) and
// sent once (emettre); its reply is watched (Surveillance: waits, size, encoding) and judged when
// it ends (conclure: a failure, a redirect to follow, or the final answer); the final answer's
// body is decoded on the right thread (lireReponse). `envoyer` chains these for each hop. The
// workarounds of Qt 6.4 are in palliatifs_qt, the failure sentences in phrases_api.

namespace orvalune {

namespace {

using std::chrono::milliseconds;

// Enough for any sane server, and a looping one cannot keep a request alive for long.
constexpr int renvoisMaximum = 10;

// How long an idle kept-alive connection is kept: a mobile network's NAT may drop one silently
// after a minute or so, and the request written on it would then wait for nothing.
constexpr int expirationConnexionSecondes = 15;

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

int statutDe(const QNetworkReply &reponse)
{
    return reponse.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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

ErreurApi convertir(QNetworkReply::NetworkError erreur, const QString &texte, Phase phase)
{
    switch (erreur) {
    case QNetworkReply::SslHandshakeFailedError:
        return ErreurApi(phrase(Echec::tls));
    case QNetworkReply::ProtocolFailure:
        return ErreurApi(phrase(Echec::protocole));
    // Qt's code when it would have sent the request again after a cut and was not let.
    case QNetworkReply::ContentReSendError:
        return ErreurApi(phrase(Echec::coupure));
    case QNetworkReply::RemoteHostClosedError:
        if (phase != Phase::ouverture)
            return ErreurApi(phrase(Echec::coupure));
        return ErreurApi(phrasePasDeConnexion(texte));
    case QNetworkReply::OperationCanceledError:
        return ErreurApi(phrase(Echec::ferme));
    default:
        break;
    }
    if (erreur >= QNetworkReply::ConnectionRefusedError &&
        erreur <= QNetworkReply::UnknownProxyError)
        return ErreurApi(phrasePasDeConnexion(texte));
    return ErreurApi(phraseEchec(texte));
}

// Why a hop that ended gives no answer, if it does not: the watch's own verdicts first, then
// Qt's error (judged before any status: Qt keeps 200 after some failures).
void leverSiEchec(const QNetworkReply &reponse, const Surveillance &surveillance, bool echange)
{
    if (surveillance.tropVolumineux)
        throw ErreurApi(phrase(Echec::tropVolumineux));
    if (surveillance.intermediaire)
        throw ErreurApi(phrase(Echec::intermediaire));
    if (surveillance.teteIllisible)
        throw ErreurApi(phrase(Echec::teteIllisible));
    if (surveillance.illisible)
        throw ErreurApi(phrase(Echec::decompression));
    if (surveillance.delaiDepasse)
        throw ErreurApi(phrase(Echec::tempsDepasse));
    if (surveillance.connexionExpiree)
        throw ErreurApi(phrasePasDeConnexion({}));
    if (!echange)
        throw convertir(reponse.error(), reponse.errorString(), surveillance.phase);
    if (statutDe(reponse) <= 0)
        throw ErreurApi(phrase(Echec::protocole));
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
        // Bounded before anything else reads it: a screen lays out whatever it is given.
        const QString texte =
            bornerTexteServeur(QString::fromUtf8(brut.data(), static_cast<qsizetype>(brut.size())));
        if (!texte.trimmed().isEmpty())
            return texte;
    }
    return phraseRefus(statut);
}

// The decoded object of a final answer: the value of a 2xx; for any other status, the server's
// refusal or the sentence of an unexpected answer.
CorpsLu<Json> lireJson(QByteArray corps, int statut, std::stop_token arret)
{
    ResultatDecodage decodage = decoderJson(corps, std::move(arret));
    corps = QByteArray();
    if (!decodage.valeur || (statut >= 200 && statut < 300))
        return decodage;
    if (statut >= 400)
        return {std::nullopt, texteDeRefus(*decodage.valeur, statut)};
    return {std::nullopt, phraseReponseInattendue(statut)};
}

CorpsLu<QList<Instrument>> lireInstruments(QByteArray corps, int statut, std::stop_token arret)
{
    if (statut >= 200 && statut < 300)
        return lireMarche(corps);
    return {std::nullopt, lireJson(std::move(corps), statut, std::move(arret)).erreur};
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
CorpsLu<Valeur> lireSurUnFil(CorpsLu<Valeur> (*lire)(QByteArray, int, std::stop_token),
                             QList<QByteArray> morceaux, int statut, std::stop_token arret)
{
    QByteArray corps = assembler(std::move(morceaux));
    const qsizetype taille = corps.size();
    CorpsLu<Valeur> lu = lire(std::move(corps), statut, std::move(arret));
    // The megabytes of a large body (and of a refusal's tree) are freed by now.
    if (taille >= corpsVolumineux)
        rendreMemoireLibre();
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

struct ClientOrvalune::Demande
{
    QByteArray methode;
    QString chemin;
    std::chrono::milliseconds delai;
    std::optional<JsonOrdonne> corps;
    // False for an endpoint whose answer's body nobody reads (only its status counts).
    bool corpsLu = true;
    Fil fil = Fil::appelant;
};

QCoro::Task<Json> ClientOrvalune::get(QString chemin,
                                      std::optional<std::chrono::milliseconds> delai)
{
    return envoyer<Json>({QByteArrayLiteral("GET"), std::move(chemin), delai.value_or(30s)},
                         &lireJson);
}

QCoro::Task<Json> ClientOrvalune::post(QString chemin)
{
    return post(std::move(chemin), JsonOrdonne::object());
}

QCoro::Task<Json> ClientOrvalune::post(QString chemin, JsonOrdonne corps)
{
    return envoyer<Json>({QByteArrayLiteral("POST"), std::move(chemin), 30s, std::move(corps)},
                         &lireJson);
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
    JsonOrdonne corps = JsonOrdonne::object();
    corps["type_compte"] = typeCompte.toStdString();
    corps["code_espace"] = code.toStdString();
    corps["se_souvenir"] = seSouvenir;
    corps["libelle_appareil"] = "PC ORVALUNE";
    return post(QStringLiteral("/api/acces/espace"), std::move(corps));
}

QCoro::Task<Json> ClientOrvalune::typeCodeMembre(QString membreId)
{
    JsonOrdonne corps = JsonOrdonne::object();
    corps["membre_id"] = membreId.toStdString();
    return post(QStringLiteral("/api/acces/type-code-membre"), std::move(corps));
}

QCoro::Task<Json> ClientOrvalune::connecterMembre(QString code, QString membreId)
{
    JsonOrdonne corps = JsonOrdonne::object();
    corps["membre_id"] = membreId.toStdString();
    corps["code_personnel"] = code.toStdString();
    // Only the status of these two answers counts.
    return envoyer<Json>({QByteArrayLiteral("POST"), QStringLiteral("/api/acces/connexion-membre"),
                          30s, std::move(corps), false},
                         &lireJson);
}

QCoro::Task<Json> ClientOrvalune::deconnecter()
{
    return envoyer<Json>({QByteArrayLiteral("POST"), QStringLiteral("/api/deconnexion"), 30s,
                          JsonOrdonne::object(), false},
                         &lireJson);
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
    return envoyer<QList<Instrument>>({QByteArrayLiteral("GET"), QStringLiteral("/api/marche"), 15s,
                                       std::nullopt, true, Fil::travailleur},
                                      &lireInstruments);
}

void ClientOrvalune::fermer()
{
    m_ferme = true;
    // A decoding on a worker stops too: the process does not wait for it to exit.
    m_arret.request_stop();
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
    // See palliatifs::ouvrirConnexionDeReserve.
    if (m_nonEnvoyees.isEmpty() || m_ferme || !m_tls)
        return;
    palliatifs::ouvrirConnexionDeReserve(*m_http, QUrl(m_adresseBase), *m_tls);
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

// ---- The pipeline --------------------------------------------------------------------------

QCoro::Task<QUrl> ClientOrvalune::adresseVerifiee(QString chemin)
{
    if (m_ferme)
        throw ErreurApi(phrase(Echec::ferme));
    const QUrl adresse(m_adresseBase + chemin);
    if (!memeHote(adresse))
        throw ErreurApi(phraseAdresseRefusee(adresse.toString()));
    if (!m_tls) {
        const QPointer<ClientOrvalune> client(this);
        // Named, not a temporary of the co_await expression: GCC 12 destroys such temporaries
        // twice.
        QFuture<QSslConfiguration> preparation = preparerTls();
        QSslConfiguration tls = co_await preparation;
        if (client.isNull())
            throw ErreurApi(phrase(Echec::ferme));
        if (!m_tls)
            m_tls = std::move(tls);
        if (m_ferme)
            throw ErreurApi(phrase(Echec::ferme));
    }
    co_return adresse;
}

QNetworkRequest ClientOrvalune::construireRequete(const QUrl &adresse)
{
    QNetworkRequest requete(adresse);
    requete.setSslConfiguration(*m_tls);
    requete.setRawHeader("Accept", "application/json");
    requete.setHeader(QNetworkRequest::UserAgentHeader, agentUtilisateur());
    const double expiration = expirationConnexionSecondes * m_configuration.echelleAttentes;
    palliatifs::reglerRequete(requete, std::max(1, static_cast<int>(expiration)));
    // Sent again on every hop followed, which only conclure's checks make acceptable: no hop
    // leaves the origin (scheme, host and port) of the base address.
    if (const auto cookie = entrepot().enTeteCookie(adresse, adresse.scheme() == u"https"))
        requete.setRawHeader("Cookie", cookie->toUtf8());
    return requete;
}

QNetworkReply *ClientOrvalune::emettre(QNetworkRequest &requete, const Saut &saut)
{
    requete.setHeader(QNetworkRequest::ContentTypeHeader,
                      saut.charge ? QVariant(QByteArrayLiteral("application/json; charset=utf-8"))
                                  : QVariant());
    requete.setHeader(QNetworkRequest::ContentLengthHeader,
                      saut.charge ? QVariant(saut.charge->size()) : QVariant());
    // Once a head has come, Qt rewinds the body of a 307 or 308 without sending it again (the
    // redirect is followed by hand). Before any head, a GET may go once more when the kept-alive
    // connection it was written on was found closed: a recovery of the transport, not a retry; Qt
    // sends that copy on a new connection, which ends the allowance (it may ask several times
    // before it sends it). Anything else is sent once (palliatifs::CorpsSansRenvoi).
    struct Envoi
    {
        bool connexionNeuve = false;
        bool teteRecue = false;
    };
    const auto envoi = std::make_shared<Envoi>();
    const bool recuperable = saut.verbe == "GET" && !saut.charge;
    auto *corps =
        new palliatifs::CorpsSansRenvoi(saut.charge.value_or(QByteArray()), [envoi, recuperable] {
            return envoi->teteRecue || (recuperable && !envoi->connexionNeuve);
        });
    QNetworkReply *reponse = m_http->sendCustomRequest(requete, saut.verbe, corps);
    corps->setParent(reponse);
    connect(reponse, &QNetworkReply::socketStartedConnecting, reponse,
            [envoi] { envoi->connexionNeuve = true; });
    connect(reponse, &QNetworkReply::metaDataChanged, reponse,
            [envoi, reponse] { envoi->teteRecue = statutDe(*reponse) > 0; });
    m_enCours.insert(reponse);
    m_nonEnvoyees.insert(reponse);
    // Qt emits no requestSent for a request with a body device: a connection made ready, or an
    // answer begun, is the sign that the request has its connection.
    const auto envoyee = [this, reponse] {
        m_nonEnvoyees.remove(reponse);
        relancerLesDemandesEnAttente();
    };
    connect(reponse, &QNetworkReply::encrypted, this, envoyee);
    connect(reponse, &QNetworkReply::requestSent, this, envoyee);
    connect(reponse, &QNetworkReply::metaDataChanged, this, envoyee);
    return reponse;
}

Surveillance *ClientOrvalune::surveiller(QNetworkReply *reponse, milliseconds attente,
                                         QDeadlineTimer limite, const QUrl &adresse, int renvois)
{
    auto *surveillance = new Surveillance(reponse, attente, m_configuration.delaiConnexion, limite);
    // The cookies of a head go to the jar as soon as it is read, so that they stay even when the
    // body then fails; only the answers of the hops followed are consumed on the way.
    const QPointer<ClientOrvalune> client(this);
    surveillance->quandLaTeteArrive([client, reponse, surveillance, adresse, renvois] {
        if (client && !client->renvoiSuivable(cibleDuRenvoi(*reponse, statutDe(*reponse)), renvois))
            client->rangerLesTemoins(*reponse, *surveillance, adresse);
    });
    return surveillance;
}

void ClientOrvalune::rangerLesTemoins(const QNetworkReply &reponse, Surveillance &surveillance,
                                      const QUrl &adresse)
{
    if (surveillance.temoinsRanges || statutDe(reponse) <= 0 || surveillance.teteIllisible ||
        surveillance.intermediaire)
        return;
    surveillance.temoinsRanges = true;
    entrepot().ranger(adresse, valeursSetCookie(reponse.rawHeader("Set-Cookie")), hoteAttendu());
}

bool ClientOrvalune::renvoiSuivable(const std::optional<QUrl> &cible, int renvois) const
{
    return cible && renvois < renvoisMaximum && memeOrigine(*cible);
}

ClientOrvalune::FinDeSaut ClientOrvalune::conclure(QNetworkReply &reponse,
                                                   Surveillance &surveillance, const QUrl &adresse,
                                                   int renvois, bool corpsLu)
{
    m_enCours.remove(&reponse);
    m_nonEnvoyees.remove(&reponse);
    if (m_ferme)
        throw ErreurApi(phrase(Echec::ferme));
    const int statut = statutDe(reponse);
    const auto erreur = reponse.error();
    const bool echange =
        erreur == QNetworkReply::NoError || (statut >= 400 && erreurDuStatut(erreur));
    if (echange) {
        surveillance.lire();
        surveillance.terminer();
    }
    const auto suivante = cibleDuRenvoi(reponse, statut);
    const bool aSuivre = echange && !surveillance.delaiDepasse && !surveillance.tropVolumineux &&
                         !surveillance.illisible && renvoiSuivable(suivante, renvois);
    if (!aSuivre)
        rangerLesTemoins(reponse, surveillance, adresse);
    leverSiEchec(reponse, surveillance, echange);
    if (suivante && !aSuivre)
        throw ErreurApi(
            phrase(memeOrigine(*suivante) ? Echec::tropDeRenvois : Echec::autreDomaine));
    if (!aSuivre &&
        palliatifs::corpsDecoupeVideDouteux(reponse, surveillance.taille, statut, corpsLu))
        throw ErreurApi(phrase(Echec::morceaux));
    return {statut, aSuivre ? suivante : std::nullopt};
}

template <typename Valeur>
QCoro::Task<Valeur> ClientOrvalune::lireReponse(QList<QByteArray> recu, qsizetype taille,
                                                int statut, LecteurDeCorps<Valeur> lire, Fil fil)
{
    CorpsLu<Valeur> lu;
    if (fil == Fil::travailleur || taille >= corpsALireAilleurs) {
        const QPointer<ClientOrvalune> client(this);
        QFuture<CorpsLu<Valeur>> lecture = QtConcurrent::run(
            &lireSurUnFil<Valeur>, lire, std::move(recu), statut, m_arret.get_token());
        // Awaited as a QFuture<void>, then taken: awaiting the QFuture itself would copy the
        // value out of it. Named: GCC 12 destroys a temporary of a co_await expression twice.
        QFuture<void> fin(lecture);
        co_await fin;
        if (client.isNull() || m_ferme)
            throw ErreurApi(phrase(Echec::ferme));
        lu = lecture.takeResult();
    } else {
        lu = lire(assembler(std::move(recu)), statut, {});
    }
    if (!lu.valeur)
        throw ErreurApi(std::move(lu.erreur));
    co_return std::move(*lu.valeur);
}

template <typename Valeur>
QCoro::Task<Valeur> ClientOrvalune::envoyer(Demande demande, LecteurDeCorps<Valeur> lire)
{
    JournalDeRequete journal(demande.methode, demande.chemin);
    const QPointer<ClientOrvalune> client(this);
    const QUrl adresse = co_await adresseVerifiee(demande.chemin);
    if (client.isNull() || m_ferme)
        throw ErreurApi(phrase(Echec::ferme));
    QNetworkRequest requete = construireRequete(adresse);
    Saut saut{demande.methode, std::nullopt};
    if (demande.corps)
        saut.charge = QByteArray::fromStdString(
            demande.corps->dump(-1, ' ', false, JsonOrdonne::error_handler_t::replace));
    const auto attente = milliseconds(
        qRound64(static_cast<double>(demande.delai.count()) * m_configuration.echelleAttentes));
    // One deadline for a chain of redirects: each hop restarting its own waits would let a
    // server keep a request alive for as many waits as it has hops.
    const QDeadlineTimer limite(attente);
    for (int renvois = 0;; ++renvois) {
        if (renvois > 0 && limite.hasExpired())
            throw ErreurApi(phrase(Echec::tempsDepasse));
        QNetworkReply *reponse = emettre(requete, saut);
        Surveillance *surveillance = surveiller(
            reponse, attente, renvois == 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : limite,
            adresse, renvois);
        co_await reponse;
        // Still inside the reply's "finished": it may not be deleted right here.
        reponse->deleteLater();
        if (client.isNull())
            throw ErreurApi(phrase(Echec::ferme));
        journal.statut = statutDe(*reponse);
        journal.renvois = renvois;
        const FinDeSaut fin = conclure(*reponse, *surveillance, adresse, renvois, demande.corpsLu);
        if (!fin.suivante) {
            const qsizetype taille = surveillance->taille;
            co_return co_await lireReponse<Valeur>(surveillance->prendreMorceaux(), taille,
                                                   fin.statut, lire, demande.fil);
        }
        // As browsers do: 303, and 301 or 302 after a POST, go on with a GET without body.
        if (fin.statut == 303 || ((fin.statut == 301 || fin.statut == 302) && saut.verbe == "POST"))
            saut = {QByteArrayLiteral("GET"), std::nullopt};
        requete.setUrl(*fin.suivante);
    }
}

} // namespace orvalune
