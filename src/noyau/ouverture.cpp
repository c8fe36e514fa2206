#include "ouverture.h"

#include "configuration.h"
#include "json.h"
#include "phrases_api.h"
#include "taches.h"
#include "vers_qml.h"

#include <utility>

namespace orvalune {

namespace {

// Every failure reaches the state as a sentence, so that no operation can leave `chargement` set
// for good. The client is taken as a QPointer: it may be gone by the time an operation asks.
template <typename Requete>
QCoro::Task<Resultat> demander(const QPointer<ClientOrvalune> &client, Requete requete)
{
    if (!client)
        return resultatImmediat({.echec = phrase(Echec::clientFerme)});
    return sansPropager(requete(*client));
}

} // namespace

Ouverture::Ouverture(ClientOrvalune *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_etat(EtatOuverture::initial())
{
}

QList<TypeDeCompte> Ouverture::typesDeSecours()
{
    static const QList<TypeDeCompte> types{
        {QStringLiteral("familial"), QStringLiteral("Famille")},
        {QStringLiteral("individuel"), QStringLiteral("Individuel")},
        {QStringLiteral("universitaire"), QStringLiteral("Université")},
        {QStringLiteral("associatif"), QStringLiteral("Association")},
        {QStringLiteral("scolaire"), QStringLiteral("École")},
    };
    return types;
}

QString Ouverture::versionApplication()
{
    return QString::fromLatin1(configuration::versionApplication);
}

void Ouverture::remplacer(EtatPartage etat)
{
    m_etat = std::move(etat);
}

void Ouverture::remplacerEtNotifier(EtatPartage etat)
{
    remplacer(std::move(etat));
    notifier();
}

void Ouverture::notifier()
{
    Q_EMIT change();
    // Lists are rebuilt for QML only when they really changed, so that chips and member rows keep
    // their items (and keyboard focus) across the other changes of the state.
    if (!m_typesNotifies.isSharedWith(m_etat->types())) {
        m_typesNotifies = m_etat->types();
        Q_EMIT typesChange();
    }
    if (!m_membresNotifies.isSharedWith(m_etat->membres())) {
        m_membresNotifies = m_etat->membres();
        Q_EMIT membresChange();
    }
}

QCoro::Task<> Ouverture::demarrer()
{
    QPointer<Ouverture> moi(this);
    remplacerEtNotifier(m_etat->copier({.etape = EtapeOuverture::VerifierVersion,
                                        .chargement = true,
                                        .message = effacer,
                                        .erreur = effacer}));

    QPointer<ClientOrvalune> client = m_client;
    if (client)
        co_await client->entrepot().charger();
    if (!moi)
        co_return;

    const Resultat version =
        co_await demander(client, [](ClientOrvalune &c) { return c.version(); });
    if (!moi)
        co_return;
    if (version.reponse) {
        const DecisionMiseAJour decision = deciderMiseAJour(*version.reponse);
        const std::optional<QString> reference = lireReferenceServie(*version.reponse);

        // Not awaited: the file queue keeps the writes in order, and the espace code screen
        // should not wait for a disk flush between the two requests.
        if (client)
            client->entrepot().memoriser(
                [&](Reprise &reprise) { reprise.referenceVue = reference; });
        if (decision.verdict() == VerdictMiseAJour::imposer) {
            remplacerEtNotifier(m_etat->copier({.etape = EtapeOuverture::Bloque,
                                                .chargement = false,
                                                .miseAJour = decision,
                                                .referenceServie = reference}));
            co_return;
        }
        remplacer(m_etat->copier({.miseAJour = decision, .referenceServie = reference}));
    } else {
        // A failed check does not block: the espace code screen shows it as information.
        remplacer(m_etat->copier({.message = version.echec}));
    }
    co_await chargerTypes();
}

QCoro::Task<> Ouverture::chargerTypes()
{
    QPointer<Ouverture> moi(this);
    remplacerEtNotifier(m_etat->copier({.chargement = true, .erreur = effacer}));

    const Resultat resultat =
        co_await demander(m_client, [](ClientOrvalune &c) { return c.typesDeCompte(); });
    if (!moi)
        co_return;
    if (resultat.reponse) {
        const QList<TypeDeCompte> types = TypeDeCompte::listeDepuisJson(*resultat.reponse);
        remplacer(m_etat->copier({.etape = EtapeOuverture::CodeEspace,
                                  .chargement = false,
                                  .types = types.isEmpty() ? typesDeSecours() : types}));
    } else {
        remplacer(m_etat->copier({.etape = EtapeOuverture::CodeEspace,
                                  .chargement = false,
                                  .erreur = resultat.echec,
                                  .types = typesDeSecours()}));
    }
    notifier();
}

QCoro::Task<> Ouverture::ouvrirAvecCodeEspace(QString code, bool seSouvenir, QString typeCompte)
{
    QPointer<Ouverture> moi(this);
    remplacerEtNotifier(
        m_etat->copier({.chargement = true, .message = effacer, .erreur = effacer}));

    QPointer<ClientOrvalune> client = m_client;
    const Resultat resultat = co_await demander(
        client, [&](ClientOrvalune &c) { return c.ouvrirEspace(code, seSouvenir, typeCompte); });
    if (!moi)
        co_return;
    if (!resultat.reponse) {
        remplacerEtNotifier(m_etat->copier({.chargement = false, .erreur = resultat.echec}));
        co_return;
    }

    const std::optional<OuvertureEspace> espaceOuvert =
        OuvertureEspace::depuisJson(*resultat.reponse);
    if (!espaceOuvert) {
        remplacerEtNotifier(
            m_etat->copier({.chargement = false, .erreur = phrase(Echec::sansEspace)}));
        co_return;
    }
    if (!espaceOuvert->espace().ouvreLApplicationFamiliale()) {
        remplacerEtNotifier(
            m_etat->copier({.chargement = false, .erreur = phrase(Echec::espaceScolaire)}));
        co_return;
    }

    // The type chosen on the screen is remembered, not the espace's own.
    if (client) {
        co_await client->entrepot().memoriser([&](Reprise &reprise) {
            reprise.typeCompte = typeCompte;
            reprise.libelleEspace = espaceOuvert->espace().libelle();
        });
        if (!moi)
            co_return;
    }

    if (espaceOuvert->membres().isEmpty()) {
        remplacerEtNotifier(
            m_etat->copier({.chargement = false, .erreur = phrase(Echec::aucunMembre)}));
        co_return;
    }
    remplacerEtNotifier(m_etat->copier(
        {.etape = EtapeOuverture::ChoixMembre,
         .chargement = false,
         .message = espaceOuvert->appareilMemorise()
                        ? Effacable<QString>(QStringLiteral(
                              "Cet appareil est reconnu : vous n’aurez pas à retaper ce code avant "
                              "trente jours."))
                        : Effacable<QString>(effacer),
         .espace = espaceOuvert->espace(),
         .membres = espaceOuvert->membres()}));
}

QCoro::Task<> Ouverture::choisirMembre(Membre membre)
{
    QPointer<Ouverture> moi(this);
    remplacerEtNotifier(m_etat->copier({.etape = EtapeOuverture::CodePersonnel,
                                        .chargement = false,
                                        .message = effacer,
                                        .erreur = effacer,
                                        .membreChoisi = membre,
                                        .longueurCodePersonnel = effacer}));

    const Resultat resultat = co_await demander(
        m_client, [&](ClientOrvalune &c) { return c.typeCodeMembre(membre.id()); });
    // A failed length request is silent: the screen keeps its default length.
    if (!moi || !resultat.reponse)
        co_return;
    // An answer for a member who is no longer the chosen one would give the wrong code length.
    if (m_etat->membreChoisi() != membre)
        co_return;

    remplacerEtNotifier(m_etat->copier(
        {.longueurCodePersonnel = Membre::longueurCodeDepuisJson(*resultat.reponse)}));
}

QCoro::Task<> Ouverture::validerCodePersonnel(QString code)
{
    if (!m_etat->membreChoisi())
        co_return;
    QPointer<Ouverture> moi(this);
    const Membre membre = *m_etat->membreChoisi();
    remplacerEtNotifier(m_etat->copier({.chargement = true, .erreur = effacer}));

    QPointer<ClientOrvalune> client = m_client;
    const Resultat resultat = co_await demander(
        client, [&](ClientOrvalune &c) { return c.connecterMembre(std::move(code), membre.id()); });
    if (!moi)
        co_return;
    if (resultat.reponse) {
        if (client) {
            co_await client->entrepot().memoriser([&](Reprise &reprise) {
                reprise.dernierMembreId = membre.id();
                reprise.dernierMembrePrenom = membre.prenom();
            });
            if (!moi)
                co_return;
        }
        remplacer(m_etat->copier(
            {.etape = EtapeOuverture::Ouvert, .chargement = false, .message = effacer}));
    } else {
        remplacer(m_etat->copier({.chargement = false, .erreur = resultat.echec}));
    }
    notifier();
}

void Ouverture::revenir()
{
    switch (m_etat->etape()) {
    case EtapeOuverture::CodePersonnel:
        remplacerEtNotifier(m_etat->copier(
            {.etape = EtapeOuverture::ChoixMembre, .message = effacer, .erreur = effacer}));
        break;
    case EtapeOuverture::ChoixMembre:
        remplacerEtNotifier(m_etat->copier({.etape = EtapeOuverture::CodeEspace,
                                            .message = effacer,
                                            .erreur = effacer,
                                            .membres = QList<Membre>()}));
        break;
    default:
        break;
    }
}

QCoro::Task<std::optional<QString>> Ouverture::seDeconnecter()
{
    QPointer<Ouverture> moi(this);
    remplacerEtNotifier(m_etat->copier({.chargement = true, .erreur = effacer}));

    QPointer<ClientOrvalune> client = m_client;
    const Resultat resultat =
        co_await demander(client, [](ClientOrvalune &c) { return c.deconnecter(); });
    std::optional<QString> avertissement;
    if (!resultat.reponse)
        avertissement = phraseSessionNonFermee(resultat.echec);

    // The device is forgotten locally whatever the server said, even when the screens are
    // already gone (the application closing right after the confirmation).
    if (client)
        co_await client->entrepot().vider();
    if (!moi)
        co_return avertissement;

    remplacer(EtatOuverture::apresDeconnexion(m_etat->types()));
    notifier();
    co_return avertissement;
}

// ---- QML entry points -------------------------------------------------------------------------
// The tasks are left to run on their own: each operation catches every failure itself.

void Ouverture::lancerDemarrage()
{
    QCoro::connect(demarrer(), this, [] {});
}

void Ouverture::lancerOuvrirAvecCodeEspace(const QString &code, bool seSouvenir,
                                           const QString &typeCompte)
{
    QCoro::connect(ouvrirAvecCodeEspace(code, seSouvenir, typeCompte), this, [] {});
}

void Ouverture::lancerChoisirMembre(const Membre &membre)
{
    if (!membre.present())
        return;
    QCoro::connect(choisirMembre(membre), this, [] {});
}

void Ouverture::lancerValiderCodePersonnel(const QString &code)
{
    QCoro::connect(validerCodePersonnel(code), this, [] {});
}

void Ouverture::lancerSeDeconnecter()
{
    QCoro::connect(seDeconnecter(), this, [this](const std::optional<QString> &avertissement) {
        if (avertissement)
            Q_EMIT avertissementDeconnexion(*avertissement);
    });
}

// ---- State as QML reads it --------------------------------------------------------------------

QVariantList Ouverture::types() const
{
    return versListeQml(m_etat->types());
}

QVariantList Ouverture::membres() const
{
    return versListeQml(m_etat->membres());
}

} // namespace orvalune
