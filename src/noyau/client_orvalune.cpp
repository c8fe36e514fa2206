#include "client_orvalune.h"

#include "configuration.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <utility>

namespace orvalune {

namespace {

using std::chrono::milliseconds;

// Enough for any sane server, and a looping one cannot keep a request alive for long.
constexpr int renvoisMaximum = 10;

QString texteAutreDomaine()
{
    return QStringLiteral("Le serveur a renvoyé vers un autre domaine : requête refusée.");
}

QString textePasDuJson()
{
    return QStringLiteral("Réponse illisible du serveur (ce n’est pas du JSON).");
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

QString texteMalEncode()
{
    return QStringLiteral("Réponse illisible du serveur (texte mal encodé).");
}

QString texteEchec(const QString &cause)
{
    return QStringLiteral("La demande au serveur a échoué (") + cause + QStringLiteral(").");
}

// Reading them takes a good part of a second, and Qt does not keep them.
const QList<QSslCertificate> &racinesDuSysteme()
{
    static const QList<QSslCertificate> racines = QSslConfiguration::systemCaCertificates();
    return racines;
}

QByteArray agentUtilisateur()
{
    return QByteArrayLiteral("ORVALUNE-Natif/") + configuration::versionApplication +
           QByteArrayLiteral(" (Android, Windows)");
}

// Failures of the connection or of the protocol, as opposed to the error codes Qt derives from
// an HTTP status (whose body is read like any other answer's).
bool erreurDeTransport(QNetworkReply::NetworkError erreur)
{
    return (erreur >= QNetworkReply::ConnectionRefusedError &&
            erreur <= QNetworkReply::UnknownProxyError) ||
           erreur == QNetworkReply::ProtocolUnknownError ||
           erreur == QNetworkReply::ProtocolFailure;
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

// Bounds the three waits of one reply (opening, head, body), each by `delai`, and the connection
// by the client's connection time-out. Qt has neither: this aborts the reply itself, and the flags
// tell these aborts apart from every other cancellation.
class Surveillance : public QObject
{
public:
    // A child of the reply: the pipeline resumes inside these handlers (abort() finishes the
    // reply at once), so this object must outlive them and goes with the reply's deleteLater.
    Surveillance(QNetworkReply *reponse, milliseconds delai, milliseconds delaiConnexion)
        : QObject(reponse)
        , m_reponse(reponse)
        , m_delai(delai)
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
        connect(reponse, &QNetworkReply::finished, this, &Surveillance::arreter);
        m_attente.start(m_delai);
        m_connexion.start(delaiConnexion);
    }

    Phase phase = Phase::ouverture;
    bool delaiDepasse = false;
    bool connexionExpiree = false;

private:
    void arreter()
    {
        m_attente.stop();
        m_connexion.stop();
    }

    void connecte()
    {
        if (phase != Phase::ouverture)
            return;
        m_connexion.stop();
        phase = Phase::tete;
        m_attente.start(m_delai);
    }

    void teteRecue()
    {
        if (phase == Phase::corps ||
            !m_reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return;
        m_connexion.stop();
        phase = Phase::corps;
        m_attente.start(m_delai);
    }

    QNetworkReply *m_reponse;
    milliseconds m_delai;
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

Json decoderCorps(const QByteArray &octets)
{
    QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        throw ErreurApi(texteMalEncode());
    if (texte.trimmed().isEmpty())
        return Json::object();
    Json valeur;
    try {
        valeur = Json::parse(octets.cbegin(), octets.cend());
    } catch (const std::exception &) {
        throw ErreurApi(textePasDuJson());
    }
    if (valeur.is_object())
        return valeur;
    Json enveloppe = Json::object();
    enveloppe["donnees"] = std::move(valeur);
    return enveloppe;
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

} // namespace

ConfigurationClient ConfigurationClient::compilee()
{
    ConfigurationClient configurationCompilee;
    configurationCompilee.adresseBase = QString::fromUtf8(configuration::adresseBase);
    const QByteArray pem(configuration::autoriteSupplementaire);
    if (!pem.trimmed().isEmpty())
        configurationCompilee.autoritesSupplementaires = QSslCertificate::fromData(pem, QSsl::Pem);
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

    m_entrepot = m_configuration.dossierDonnees.isEmpty()
                     ? std::make_unique<Entrepot>()
                     : std::make_unique<Entrepot>(m_configuration.dossierDonnees);

    // Windows and Android then honour the system proxy as Linux builds already do.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_http = new QNetworkAccessManager(this);
    m_http->setAutoDeleteReplies(false);
    m_http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    m_tls = QSslConfiguration::defaultConfiguration();
    // Adding to the default configuration would drop the system roots (they load on demand).
    if (!m_configuration.autoritesSupplementaires.isEmpty())
        m_tls.setCaCertificates(racinesDuSysteme() + m_configuration.autoritesSupplementaires);
}

ClientOrvalune::~ClientOrvalune()
{
    // The pipelines still waiting resume here, see the client closed and touch nothing more.
    fermer();
    delete m_http;
    m_http = nullptr;
}

QCoro::Task<Json> ClientOrvalune::get(QString chemin,
                                      std::optional<std::chrono::milliseconds> delai)
{
    return envoyer(QByteArrayLiteral("GET"), std::move(chemin), delai.value_or(30s), std::nullopt);
}

QCoro::Task<Json> ClientOrvalune::post(QString chemin, Json corps)
{
    return envoyer(QByteArrayLiteral("POST"), std::move(chemin), 30s, std::move(corps));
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

QCoro::Task<Json> ClientOrvalune::envoyer(QByteArray methode, QString chemin,
                                          std::chrono::milliseconds delai,
                                          std::optional<Json> corps)
{
    if (m_ferme)
        throw ErreurApi(texteFerme());

    const QUrl adresse(m_adresseBase + chemin);
    if (!memeHote(adresse))
        throw ErreurApi(QStringLiteral("Adresse refusée : ") + adresse.toString());

    const bool https = adresse.scheme() == u"https";
    QNetworkRequest requete(adresse);
    requete.setSslConfiguration(m_tls);
    requete.setRawHeader("Accept", "application/json");
    requete.setHeader(QNetworkRequest::UserAgentHeader, agentUtilisateur());
    // Cookies go through the jar only: Qt's own jar would store and re-send them unchecked.
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Redirects are followed below, one checked hop at a time: Qt 6.4's own following re-sends
    // the first request (a POST too) and mis-ends chains of three hops as a success.
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Sent again on every hop followed, which only the checks below make acceptable: no hop
    // leaves the expected host or falls back to plain http.
    if (const auto cookie = m_entrepot->enTeteCookie(adresse, https))
        requete.setRawHeader("Cookie", cookie->toUtf8());

    QByteArray verbe = std::move(methode);
    std::optional<QByteArray> charge;
    if (corps)
        charge =
            QByteArray::fromStdString(corps->dump(-1, ' ', false, Json::error_handler_t::replace));

    const auto attente = milliseconds(
        qRound64(static_cast<double>(delai.count()) * m_configuration.echelleAttentes));
    const QPointer<ClientOrvalune> client(this);

    for (int renvois = 0;; ++renvois) {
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
        const auto *surveillance =
            new Surveillance(reponse, attente, m_configuration.delaiConnexion);

        co_await reponse;
        // Still inside the reply's "finished": it may not be deleted right here.
        reponse->deleteLater();
        if (client.isNull())
            throw ErreurApi(texteFerme());
        m_enCours.remove(reponse);
        if (m_ferme)
            throw ErreurApi(texteFerme());

        const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto erreur = reponse->error();
        const auto suivante = cibleDuRenvoi(*reponse, statut);
        const bool renvoiSuivi = suivante && erreur == QNetworkReply::NoError &&
                                 !surveillance->delaiDepasse && renvois < renvoisMaximum &&
                                 memeHote(*suivante) && (!https || suivante->scheme() == u"https");

        // The answers of the hops followed are consumed on the way, like an HTTP client that
        // follows redirects itself; the last answer's cookies are kept whatever comes next.
        if (statut > 0 && !renvoiSuivi)
            m_entrepot->ranger(adresse, valeursSetCookie(reponse->rawHeader("Set-Cookie")),
                               hoteAttendu());

        if (surveillance->delaiDepasse)
            throw ErreurApi(texteTempsDepasse());
        if (surveillance->connexionExpiree)
            throw ErreurApi(textePasDeConnexion({}));
        if (erreur != QNetworkReply::NoError && (statut <= 0 || erreurDeTransport(erreur)))
            throw convertir(erreur, reponse->errorString(), surveillance->phase);

        if (suivante && !renvoiSuivi) {
            if (!memeHote(*suivante) || (https && suivante->scheme() != u"https"))
                throw ErreurApi(texteAutreDomaine());
            throw ErreurApi(texteTropDeRenvois());
        }
        if (renvoiSuivi) {
            // As browsers do: 303, and 301 or 302 after a POST, go on with a GET without body.
            if (statut == 303 || ((statut == 301 || statut == 302) && verbe == "POST")) {
                verbe = QByteArrayLiteral("GET");
                charge.reset();
            }
            requete.setUrl(*suivante);
            continue;
        }

        const Json resultat = decoderCorps(reponse->readAll());
        if (statut < 400)
            co_return resultat;
        throw ErreurApi(texteDeRefus(resultat, statut));
    }
}

} // namespace orvalune
