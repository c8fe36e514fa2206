#include "etat_espace_connecte.h"

#include "decodage.h"
#include "json.h"
#include "memoire.h"
#include "taches.h"

#include <QCoroFuture>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace orvalune {

namespace {

// A request that cannot be made (no client): its resource stays empty, without a banner line.
template <typename Valeur = Json>
QCoro::Task<ResultatDe<Valeur>> aucunClient()
{
    return resultatImmediat<Valeur>({});
}

// The answer when it is an object, for the caller to read and move away.
Json *objetDe(Resultat &resultat)
{
    return resultat.reponse && resultat.reponse->is_object() ? &*resultat.reponse : nullptr;
}

// A tree let go of on the UI thread is freed on a worker: an answer may be megabytes, and
// freeing a tree takes nearly as long as decoding it.
template <typename Arbre>
void libererAilleurs(Arbre arbre)
{
    if (arbre)
        libererSurUnFil(std::move(arbre));
}

template <typename Valeur>
void ajouterLigne(QStringList &lignes, const QString &prefixe, const ResultatDe<Valeur> &resultat)
{
    // Only the client's own sentences are shown: a failure of an unknown kind just leaves its
    // resource empty.
    if (resultat.echecConnu)
        lignes.append(prefixe + resultat.echec);
}

} // namespace

EtatEspaceConnecte::EtatEspaceConnecte(QObject *parent)
    : QObject(parent)
    , m_instruments(new ModeleInstruments(this))
{
}

void EtatEspaceConnecte::setClient(ClientOrvalune *client)
{
    if (m_client == client)
        return;
    m_client = client;
    Q_EMIT clientChange();
}

const QList<EtatEspaceConnecte::DescriptionOnglet> &EtatEspaceConnecte::descriptionsOnglets()
{
    static const QList<DescriptionOnglet> descriptions{
        {Onglet::Session, QStringLiteral("Ma session"), QStringLiteral("portefeuille")},
        {Onglet::Marche, QStringLiteral("Marché"), QStringLiteral("graphique")},
        {Onglet::Carte, QStringLiteral("Ma carte"), QStringLiteral("carte")},
        {Onglet::Profil, QStringLiteral("Profil"), QStringLiteral("personne")},
    };
    return descriptions;
}

QVariantList EtatEspaceConnecte::ongletsQml()
{
    QVariantList onglets;
    for (const DescriptionOnglet &description : descriptionsOnglets()) {
        onglets.append(QVariantMap{{QStringLiteral("onglet"), static_cast<int>(description.onglet)},
                                   {QStringLiteral("texte"), description.texte},
                                   {QStringLiteral("icone"), description.icone}});
    }
    return onglets;
}

void EtatEspaceConnecte::setOnglet(int onglet)
{
    onglet = std::clamp(onglet, 0, static_cast<int>(descriptionsOnglets().size()) - 1);
    if (m_onglet == onglet)
        return;
    m_onglet = onglet;
    Q_EMIT ongletChange();
}

QString EtatEspaceConnecte::devise() const
{
    return m_profil ? m_profil->deviseAffichage() : QStringLiteral("EUR");
}

QString EtatEspaceConnecte::piecesProfil() const
{
    if (!m_profil)
        return {};
    return orvalune::piecesProfil(m_profil->age(), m_pouvoirs.role(), m_pouvoirs.offre());
}

Affichage::Vue EtatEspaceConnecte::vueSession() const
{
    return choisirVue(m_chargement, m_tableau.has_value(), true);
}

Affichage::Vue EtatEspaceConnecte::vueMarche() const
{
    return choisirVue(m_chargement, m_marcheRecu, m_instruments->rowCount() > 0);
}

Affichage::Vue EtatEspaceConnecte::vueCarte() const
{
    return choisirVue(m_chargement, m_carte.has_value(), true);
}

int EtatEspaceConnecte::actualiser()
{
    const int numero = ++m_numeroChargement;
    // Started and left running: the task frees itself, and charger catches everything.
    QCoro::connect(charger(numero), this, [] {});
    return numero;
}

void EtatEspaceConnecte::tirerPourActualiser()
{
    if (m_rafraichissement != 0)
        return;
    // Known before the load starts, since a load without a client ends before actualiser returns.
    m_rafraichissement = m_numeroChargement + 1;
    Q_EMIT rafraichissementChange();
    actualiser();
}

QCoro::Task<> EtatEspaceConnecte::charger(int numero)
{
    QPointer<EtatEspaceConnecte> moi(this);
    m_chargement = true;
    m_erreur.reset();
    Q_EMIT change();

    try {
        ClientOrvalune *client = m_client.data();
        // All three are in flight before the first wait.
        auto etat = client ? sansPropager(client->etat()) : aucunClient();
        auto marche =
            client ? sansPropager(client->instrumentsDuMarche()) : aucunClient<QList<Instrument>>();
        auto carte = client ? sansPropager(client->carte()) : aucunClient();
        Resultat resultatEtat = co_await std::move(etat);
        ResultatDe<QList<Instrument>> resultatMarche = co_await std::move(marche);
        Resultat resultatCarte = co_await std::move(carte);

        // The screen is gone: nobody is left to show the results to.
        if (!moi)
            co_return;

        std::shared_ptr<const Json> reponseEtat;
        if (Json *objet = objetDe(resultatEtat))
            reponseEtat = std::make_shared<const Json>(std::move(*objet));
        std::shared_ptr<const Json> reponseCarte;
        if (Json *objet = objetDe(resultatCarte))
            reponseCarte = std::make_shared<const Json>(std::move(*objet));
        // Comparing a state answer with the one shown, and reading the answers, costs as much as
        // they are large: all of it runs on a worker, which also lets go of them there.
        const quint64 versionEtat = m_versionEtat;
        QFuture<EtatLu> lue = QtConcurrent::run(
            [ancien = m_etat, nouveau = reponseEtat, brute = std::move(reponseCarte)]() mutable {
                EtatLu lecture = lireEtat(ancien.get(), nouveau.get());
                if (brute)
                    lecture.carte = CarteBancaire::depuisReponse(*brute);
                ancien.reset();
                nouveau.reset();
                brute.reset();
                return lecture;
            });
        EtatLu lectureEtat = co_await lue;
        if (!moi) {
            libererAilleurs(std::move(reponseEtat));
            co_return;
        }
        // Another load was applied meanwhile: the comparison was made with what it replaced.
        if (versionEtat != m_versionEtat)
            lectureEtat.identique = false;

        std::optional<QList<Instrument>> instruments = std::move(resultatMarche.reponse);
        // A large list is compared with the one shown on a worker; a load applied meanwhile
        // changes the model's version, and the comparison is then made again, at once.
        ModeleInstruments::Difference difference;
        const quint64 version = m_instruments->version();
        if (instruments && instruments->size() >= ModeleInstruments::listeVolumineuse) {
            // Named, not a temporary of the co_await expression: GCC 12 destroys such
            // temporaries twice.
            QFuture<ModeleInstruments::Difference> comparaison = QtConcurrent::run(
                &ModeleInstruments::comparer, m_instruments->instruments(), *instruments);
            difference = co_await comparaison;
            if (!moi)
                co_return;
        } else {
            difference = ModeleInstruments::comparer(m_instruments->instruments(),
                                                     instruments.value_or(QList<Instrument>()));
        }
        std::optional<CarteBancaire> carteLue = std::move(lectureEtat.carte);

        QStringList lignes;
        ajouterLigne(lignes, QStringLiteral("Ma session : "), resultatEtat);
        ajouterLigne(lignes, QStringLiteral("Le marché : "), resultatMarche);
        ajouterLigne(lignes, QStringLiteral("Ma carte : "), resultatCarte);

        appliquer(std::move(reponseEtat), std::move(lectureEtat), std::move(instruments),
                  difference, version, std::move(carteLue), std::move(lignes));
    } catch (...) {
        // Nothing above is expected to throw; should it (memory), the screen must still leave its
        // loading state rather than spin for ever.
        if (moi) {
            m_chargement = false;
            Q_EMIT change();
        }
    }
    if (!moi)
        co_return;
    if (m_rafraichissement == numero) {
        m_rafraichissement = 0;
        Q_EMIT rafraichissementChange();
    }
    Q_EMIT chargementFini(numero);
}

EtatEspaceConnecte::EtatLu EtatEspaceConnecte::lireEtat(const Json *ancien, const Json *nouveau)
{
    EtatLu lecture;
    // Strict: 1 and 1.0 are shown differently, so they are different answers.
    lecture.identique = ancien && nouveau ? identiques(*ancien, *nouveau) : ancien == nouveau;
    if (nouveau) {
        lecture.tableau = TableauDeBord::depuisEtat(*nouveau);
        lecture.profil = Profil::depuisEtat(*nouveau);
        lecture.pouvoirs = Pouvoirs::depuisEtat(*nouveau);
    }
    return lecture;
}

void EtatEspaceConnecte::appliquer(std::shared_ptr<const Json> etat, EtatLu lecture,
                                   std::optional<QList<Instrument>> instruments,
                                   const ModeleInstruments::Difference &difference, quint64 version,
                                   std::optional<CarteBancaire> carte, QStringList lignes)
{
    // Unchanged answers notify nothing, so that a refresh does not rebuild what they show.
    const bool autreEtat = !lecture.identique;
    const bool autreCarte = carte != m_carte;
    // The tree given up, the former one or an equal newcomer, is freed on a worker.
    if (autreEtat) {
        libererAilleurs(std::exchange(m_etat, std::move(etat)));
        ++m_versionEtat;
        m_tableau = std::move(lecture.tableau);
        m_profil = std::move(lecture.profil);
        m_pouvoirs = std::move(lecture.pouvoirs);
    } else {
        libererAilleurs(std::move(etat));
    }
    m_marcheRecu = instruments.has_value();
    m_instruments->remplacer(instruments ? std::move(*instruments) : QList<Instrument>(),
                             difference, version);
    m_carte = std::move(carte);
    m_erreur = lignes.isEmpty() ? std::nullopt : std::optional(lignes.join(QLatin1Char('\n')));
    m_chargement = false;
    if (autreEtat)
        Q_EMIT etatChange();
    if (autreCarte)
        Q_EMIT carteChange();
    Q_EMIT change();
}

} // namespace orvalune
