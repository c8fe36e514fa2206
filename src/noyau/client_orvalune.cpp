#include "client_orvalune.h"

#include "configuration.h"
#include "decodage.h"
#include "journal.h"
#include "json.h"
#include "marche.h"
#include "memoire.h"
#include "moteur_http.h"
#include "phrases_api.h"
#include "surveillance.h"
#include "taches.h"
#include "texte_serveur.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QNetworkProxyFactory>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <exception>
#include <utility>

// The pipeline, in the order a request meets it: the address is checked (adresseVerifiee), each
// hop's request is built (construireRequete) and handed to the HTTP engine, which sends it,
// reads, frames and expands its answer on its own thread (moteur_http); the hop is watched
// (Surveillance: the waits) and judged when it ends (conclure: a failure, a redirect to follow,
// or the final answer); the final answer's body is decoded on the right thread (lireReponse).
// `envoyer` chains these for each hop. The failure sentences are in phrases_api.

namespace orvalune {

namespace {

using std::chrono::milliseconds;

// Enough for any sane server, and a looping one cannot keep a request alive for long.
constexpr int renvoisMaximum = 10;

// How long an idle kept-alive connection is kept: a mobile network's NAT may drop one silently
// after a minute or so, and the request written on it would then wait for nothing.
constexpr int expirationConnexionSecondes = 15;

QByteArray agentUtilisateur()
{
    return QByteArrayLiteral("ORVALUNE-Natif/") + configuration::versionApplication +
           QByteArrayLiteral(" (Android, Windows)");
}

// Why a hop that ended gives no answer, if it does not.
void leverSiEchec(const Surveillance &surveillance, const FinHttp &fin)
{
    if (surveillance.delaiDepasse)
        throw ErreurApi(phrase(Echec::tempsDepasse));
    using Issue = FinHttp::Issue;
    switch (fin.issue) {
    case Issue::reponse:
        return;
    case Issue::pasDeConnexion:
        throw ErreurApi(phrasePasDeConnexion(fin.cause));
    case Issue::tls:
        throw ErreurApi(phrase(Echec::tls));
    case Issue::coupure:
        throw ErreurApi(phrase(Echec::coupure));
    case Issue::protocole:
        throw ErreurApi(phrase(Echec::protocole));
    case Issue::morceaux:
        throw ErreurApi(phrase(Echec::morceaux));
    case Issue::teteIllisible:
        throw ErreurApi(phrase(Echec::teteIllisible));
    case Issue::intermediaire:
        throw ErreurApi(phrase(Echec::intermediaire));
    case Issue::decompression:
        throw ErreurApi(phrase(Echec::decompression));
    case Issue::tropVolumineux:
        throw ErreurApi(phrase(Echec::tropVolumineux));
    case Issue::autre:
        break;
    }
    throw ErreurApi(phraseEchec(fin.cause));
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

// The next address of a redirect answer to `cible`, or none when the answer is final.
std::optional<QUrl> cibleDuRenvoi(const TeteHttp &tete, const QUrl &cible)
{
    const int statut = tete.statut;
    if (statut != 301 && statut != 302 && statut != 303 && statut != 307 && statut != 308)
        return std::nullopt;
    if (tete.location.isEmpty())
        return std::nullopt;
    const QUrl location(QString::fromUtf8(tete.location));
    if (!location.isValid())
        return std::nullopt;
    return cible.resolved(location);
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
        QString texte = QString::fromUtf8(brut.data(), static_cast<qsizetype>(brut.size()));
        // Judged whole: a bounded blank text would end with the bound's "…".
        if (std::any_of(texte.cbegin(), texte.cend(), [](QChar c) { return !c.isSpace(); }))
            // Bounded before anything else reads it: a screen lays out whatever it is given.
            return bornerTexteServeur(std::move(texte));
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
}

MoteurHttp &ClientOrvalune::moteur()
{
    if (!m_moteur) {
        const double expiration = expirationConnexionSecondes * m_configuration.echelleAttentes;
        m_moteur = std::make_unique<MoteurHttp>(MoteurHttp::Reglages{
            m_configuration.delaiConnexion,
            std::chrono::seconds(std::max(1, static_cast<int>(expiration))),
            agentUtilisateur(),
            m_configuration.autoritesSupplementaires,
            m_configuration.autoritesSupplementairesPem,
            tailleReponseMaximum,
        });
    }
    return *m_moteur;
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
    // Each exchange hands its transfer back to the engine, which must still be there.
    qDeleteAll(findChildren<Surveillance *>(Qt::FindDirectChildrenOnly));
    m_moteur.reset();
}

struct ClientOrvalune::Demande
{
    QByteArray methode;
    QString chemin;
    std::chrono::milliseconds delai;
    std::optional<JsonOrdonne> corps;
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
                          30s, std::move(corps)},
                         &lireJson);
}

QCoro::Task<Json> ClientOrvalune::deconnecter()
{
    return envoyer<Json>(
        {QByteArrayLiteral("POST"), QStringLiteral("/api/deconnexion"), 30s, JsonOrdonne::object()},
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
                                       std::nullopt, Fil::travailleur},
                                      &lireInstruments);
}

void ClientOrvalune::fermer()
{
    m_ferme = true;
    // A decoding on a worker stops too: the process does not wait for it to exit.
    m_arret.request_stop();
    // Each one resumes its pipeline at once, which then leaves the set.
    const auto enCours = m_enCours;
    for (Surveillance *surveillance : enCours)
        surveillance->fermer();
}

QString ClientOrvalune::hoteAttendu() const
{
    return QUrl(m_adresseBase).host();
}

bool ClientOrvalune::memeHote(const QUrl &adresse) const
{
    return adresse.host() == hoteAttendu();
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

QUrl ClientOrvalune::adresseVerifiee(const QString &chemin) const
{
    if (m_ferme)
        throw ErreurApi(phrase(Echec::ferme));
    const QUrl adresse(m_adresseBase + chemin);
    if (!memeHote(adresse))
        throw ErreurApi(phraseAdresseRefusee(adresse.toString()));
    return adresse;
}

RequeteHttp ClientOrvalune::construireRequete(const QUrl &cible, const Saut &saut,
                                              const std::optional<QString> &cookie) const
{
    RequeteHttp requete;
    requete.methode = saut.verbe;
    requete.adresse = cible.toEncoded();
    requete.entetes.append(QByteArrayLiteral("Accept: application/json"));
    // Sent again on every hop followed, which only conclure's checks make acceptable: no hop
    // leaves the origin (scheme, host and port) of the base address.
    if (cookie)
        requete.entetes.append("Cookie: " + cookie->toUtf8());
    if (saut.charge) {
        requete.entetes.append(QByteArrayLiteral("Content-Type: application/json; charset=utf-8"));
        requete.corps = saut.charge;
    }
    return requete;
}

Surveillance *ClientOrvalune::surveiller(RequeteHttp requete, milliseconds attente,
                                         QDeadlineTimer limite, const QUrl &adresse,
                                         const QUrl &cible, int renvois)
{
    auto *surveillance = new Surveillance(moteur(), std::move(requete), attente, limite, this);
    m_enCours.insert(surveillance);
    // The cookies of a head go to the jar as soon as it is read, so that they stay even when the
    // body then fails; only the answers of the hops followed are consumed on the way.
    const QPointer<ClientOrvalune> client(this);
    surveillance->quandLaTeteArrive(
        [client, surveillance, adresse, cible, renvois](const TeteHttp &tete) {
            if (client && !client->renvoiSuivable(cibleDuRenvoi(tete, cible), renvois))
                client->rangerLesTemoins(*surveillance, adresse);
        });
    return surveillance;
}

void ClientOrvalune::rangerLesTemoins(Surveillance &surveillance, const QUrl &adresse)
{
    if (surveillance.temoinsRanges || !surveillance.tete)
        return;
    surveillance.temoinsRanges = true;
    entrepot().ranger(adresse, surveillance.tete->temoins, hoteAttendu());
}

bool ClientOrvalune::renvoiSuivable(const std::optional<QUrl> &cible, int renvois) const
{
    return cible && renvois < renvoisMaximum && memeOrigine(*cible);
}

ClientOrvalune::FinDeSaut ClientOrvalune::conclure(Surveillance &surveillance, const QUrl &adresse,
                                                   const QUrl &cible, int renvois)
{
    m_enCours.remove(&surveillance);
    if (m_ferme || surveillance.ferme || !surveillance.issue())
        throw ErreurApi(phrase(Echec::ferme));
    const FinHttp &fin = *surveillance.issue();
    const bool reponse = fin.issue == FinHttp::Issue::reponse && !surveillance.delaiDepasse;
    const auto suivante =
        surveillance.tete ? cibleDuRenvoi(*surveillance.tete, cible) : std::nullopt;
    const bool aSuivre = reponse && renvoiSuivable(suivante, renvois);
    if (!aSuivre)
        rangerLesTemoins(surveillance, adresse);
    leverSiEchec(surveillance, fin);
    if (suivante && !aSuivre)
        throw ErreurApi(
            phrase(memeOrigine(*suivante) ? Echec::tropDeRenvois : Echec::autreDomaine));
    return {fin.statut, aSuivre ? suivante : std::nullopt};
}

template <typename Valeur>
QCoro::Task<Valeur> ClientOrvalune::lireReponse(QList<QByteArray> recu, qsizetype taille,
                                                int statut, LecteurDeCorps<Valeur> lire, Fil fil)
{
    CorpsLu<Valeur> lu;
    if (fil == Fil::travailleur || taille >= corpsALireAilleurs) {
        const QPointer<ClientOrvalune> client(this);
        lu = co_await attendreSurUnFil(&lireSurUnFil<Valeur>, lire, std::move(recu), statut,
                                       m_arret.get_token());
        if (client.isNull() || m_ferme)
            throw ErreurApi(phrase(Echec::ferme));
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
    const QUrl adresse = adresseVerifiee(demande.chemin);
    const std::optional<QString> cookie =
        entrepot().enTeteCookie(adresse, adresse.scheme() == u"https");
    Saut saut{demande.methode, std::nullopt};
    if (demande.corps)
        saut.charge = QByteArray::fromStdString(
            demande.corps->dump(-1, ' ', false, JsonOrdonne::error_handler_t::replace));
    const auto attente = milliseconds(
        qRound64(static_cast<double>(demande.delai.count()) * m_configuration.echelleAttentes));
    // One deadline for a chain of redirects: each hop restarting its own waits would let a
    // server keep a request alive for as many waits as it has hops.
    const QDeadlineTimer limite(attente);
    QUrl cible = adresse;
    for (int renvois = 0;; ++renvois) {
        if (renvois > 0 && limite.hasExpired())
            throw ErreurApi(phrase(Echec::tempsDepasse));
        Surveillance *surveillance =
            surveiller(construireRequete(cible, saut, cookie), attente,
                       renvois == 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : limite, adresse,
                       cible, renvois);
        co_await surveillance->fin();
        // Still inside the call that ended it: it may not be deleted right here.
        surveillance->deleteLater();
        if (client.isNull())
            throw ErreurApi(phrase(Echec::ferme));
        journal.statut = surveillance->issue() ? surveillance->issue()->statut : 0;
        journal.renvois = renvois;
        const FinDeSaut fin = conclure(*surveillance, adresse, cible, renvois);
        if (!fin.suivante) {
            FinHttp &finHttp = *surveillance->issue();
            co_return co_await lireReponse<Valeur>(std::exchange(finHttp.morceaux, {}),
                                                   finHttp.taille, fin.statut, lire, demande.fil);
        }
        // As browsers do: 303, and 301 or 302 after a POST, go on with a GET without body.
        if (fin.statut == 303 || ((fin.statut == 301 || fin.statut == 302) && saut.verbe == "POST"))
            saut = {QByteArrayLiteral("GET"), std::nullopt};
        cible = *fin.suivante;
    }
}

} // namespace orvalune
