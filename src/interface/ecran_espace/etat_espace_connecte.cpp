#include "etat_espace_connecte.h"

#include "decodage.h"
#include "json.h"
#include "memoire.h"
#include "taches.h"

#include <QMetaEnum>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <utility>

namespace orvalune {

namespace {

// A tree let go of on the UI thread is freed on a worker: an answer may be megabytes, and
// freeing a tree takes nearly as long as decoding it.
template <typename Arbre>
void libererAilleurs(Arbre arbre)
{
    if (arbre)
        libererSurUnFil(std::move(arbre));
}

// The answer when it is an object; anything else is no answer.
std::shared_ptr<const Json> objetDe(std::optional<Json> reponse)
{
    if (!reponse || !reponse->is_object())
        return {};
    return std::make_shared<const Json>(std::move(*reponse));
}

} // namespace

// The table of what a load asks for. Each entry is one resource:
// - `demander`: its request, started with the others before the first wait;
// - `prefixe`: the banner line's start when that request fails with one of the client's own
//   sentences (a failure of an unknown kind just leaves the resource empty);
// - `avant`, on the UI thread, then `lire`, on a worker: what its reader needs of what is shown,
//   then the reading of the answer (absent when the request failed), which lets go there of
//   what it does not keep;
// - `appliquer`: replaces what the espace holds, and gives the signal to emit once every entry
//   has been applied, or none when nothing shown changed;
// - `onglet`, `recue`, `aDuContenu`: the tab that shows it, and what its view is chosen from.
// Entries are asked, read, applied and put in the banner in the order of `Toutes`.
struct EtatEspaceConnecte::Ressources
{
    using Signal = void (EtatEspaceConnecte::*)();

    // The member's state: the dashboard, the profile and the rights.
    struct Etat
    {
        using Reponse = Json;
        struct Avant
        {
            std::shared_ptr<const Json> etat;
            quint64 version = 0;
        };
        struct Lecture
        {
            std::shared_ptr<const Json> etat;
            quint64 version = 0;
            // The same state answer as the one shown.
            bool identique = false;
            std::optional<TableauDeBord> tableau;
            std::optional<Profil> profil;
            Pouvoirs pouvoirs;
        };
        static constexpr Onglet onglet = Onglet::Session;
        static QString prefixe() { return QStringLiteral("Ma session : "); }
        static QCoro::Task<Json> demander(ClientOrvalune &client) { return client.etat(); }

        static Avant avant(const EtatEspaceConnecte &espace)
        {
            return {espace.m_etat, espace.m_versionEtat};
        }
        // Comparing a state answer with the one shown, and reading it, costs as much as it is
        // large.
        static Lecture lire(Avant avant, std::optional<Json> reponse)
        {
            Lecture lecture;
            lecture.etat = objetDe(std::move(reponse));
            lecture.version = avant.version;
            const Json *ancien = avant.etat.get();
            const Json *nouveau = lecture.etat.get();
            // Strict: 1 and 1.0 are shown differently, so they are different answers.
            lecture.identique =
                ancien && nouveau ? identiques(*ancien, *nouveau) : ancien == nouveau;
            if (nouveau) {
                lecture.tableau = TableauDeBord::depuisEtat(*nouveau);
                lecture.profil = Profil::depuisEtat(*nouveau);
                lecture.pouvoirs = Pouvoirs::depuisEtat(*nouveau);
            }
            return lecture;
        }
        // Unchanged, it notifies nothing, so that a refresh does not rebuild what it shows. The
        // tree given up, the former one or an equal newcomer, is freed on a worker.
        static Signal appliquer(EtatEspaceConnecte &espace, Lecture lecture)
        {
            // Another load was applied meanwhile: the comparison was made with what it replaced.
            if (!lecture.identique || lecture.version != espace.m_versionEtat) {
                libererAilleurs(std::exchange(espace.m_etat, std::move(lecture.etat)));
                ++espace.m_versionEtat;
                espace.m_tableau = std::move(lecture.tableau);
                espace.m_profil = std::move(lecture.profil);
                espace.m_pouvoirs = std::move(lecture.pouvoirs);
                return &EtatEspaceConnecte::etatChange;
            }
            libererAilleurs(std::move(lecture.etat));
            return nullptr;
        }
        static bool recue(const EtatEspaceConnecte &espace) { return espace.m_tableau.has_value(); }
        static bool aDuContenu(const EtatEspaceConnecte &) { return true; }
    };

    // The market's instruments, read from the answer's bytes on a worker by the client.
    struct Marche
    {
        using Reponse = QList<Instrument>;
        struct Avant
        {
            QList<Instrument> instruments;
            quint64 version = 0;
        };
        struct Lecture
        {
            std::optional<QList<Instrument>> instruments;
            ModeleInstruments::Difference difference;
            quint64 version = 0;
        };
        static constexpr Onglet onglet = Onglet::Marche;
        static QString prefixe() { return QStringLiteral("Le marché : "); }
        static QCoro::Task<QList<Instrument>> demander(ClientOrvalune &client)
        {
            return client.instrumentsDuMarche();
        }

        static Avant avant(const EtatEspaceConnecte &espace)
        {
            return {espace.m_instruments->instruments(), espace.m_instruments->version()};
        }
        // Against the rows shown, so that a refresh redraws only the rows that moved; a load
        // applied meanwhile changes the model's version, and the comparison is then made again.
        static Lecture lire(Avant avant, std::optional<QList<Instrument>> reponse)
        {
            Lecture lecture;
            lecture.difference = ModeleInstruments::comparer(avant.instruments,
                                                             reponse.value_or(QList<Instrument>()));
            lecture.instruments = std::move(reponse);
            lecture.version = avant.version;
            return lecture;
        }
        // The model notifies its own rows.
        static Signal appliquer(EtatEspaceConnecte &espace, Lecture lecture)
        {
            espace.m_marcheRecu = lecture.instruments.has_value();
            espace.m_instruments->remplacer(lecture.instruments ? std::move(*lecture.instruments)
                                                                : QList<Instrument>(),
                                            lecture.difference, lecture.version);
            return nullptr;
        }
        static bool recue(const EtatEspaceConnecte &espace) { return espace.m_marcheRecu; }
        static bool aDuContenu(const EtatEspaceConnecte &espace)
        {
            return espace.m_instruments->rowCount() > 0;
        }
    };

    // The member's simulated card.
    struct Carte
    {
        using Reponse = Json;
        struct Avant
        {
        };
        using Lecture = std::optional<CarteBancaire>;
        static constexpr Onglet onglet = Onglet::Carte;
        static QString prefixe() { return QStringLiteral("Ma carte : "); }
        static QCoro::Task<Json> demander(ClientOrvalune &client) { return client.carte(); }

        static Avant avant(const EtatEspaceConnecte &) { return {}; }
        static Lecture lire(Avant, std::optional<Json> reponse)
        {
            if (std::shared_ptr<const Json> objet = objetDe(std::move(reponse)))
                return CarteBancaire::depuisReponse(*objet);
            return std::nullopt;
        }
        static Signal appliquer(EtatEspaceConnecte &espace, Lecture carte)
        {
            const bool autre = carte != espace.m_carte;
            espace.m_carte = std::move(carte);
            return autre ? &EtatEspaceConnecte::carteChange : nullptr;
        }
        static bool recue(const EtatEspaceConnecte &espace) { return espace.m_carte.has_value(); }
        static bool aDuContenu(const EtatEspaceConnecte &) { return true; }
    };

    using Toutes = std::tuple<Etat, Marche, Carte>;
    static constexpr std::size_t nombre = std::tuple_size_v<Toutes>;
    template <std::size_t I>
    using Entree = std::tuple_element_t<I, Toutes>;

    template <typename Indices>
    struct Par;
    template <std::size_t... I>
    struct Par<std::index_sequence<I...>>
    {
        using Resultats = std::tuple<ResultatDe<typename Entree<I>::Reponse>...>;
        using Avants = std::tuple<typename Entree<I>::Avant...>;
        using Lectures = std::tuple<typename Entree<I>::Lecture...>;
    };
    using Indices = std::make_index_sequence<nombre>;
    using Resultats = Par<Indices>::Resultats;
    using Avants = Par<Indices>::Avants;
    using Lectures = Par<Indices>::Lectures;

    // Without a client, the resource ends at once, empty, without a banner line.
    template <typename Ressource>
    static QCoro::Task<ResultatDe<typename Ressource::Reponse>> demander(ClientOrvalune *client)
    {
        if (!client)
            return resultatImmediat<typename Ressource::Reponse>({});
        return sansPropager(Ressource::demander(*client));
    }

    // Every request is in flight, in the table's order, before the first wait.
    template <std::size_t... I>
    static QCoro::Task<Resultats> demanderToutes(ClientOrvalune *client, std::index_sequence<I...>)
    {
        std::tuple<QCoro::Task<ResultatDe<typename Entree<I>::Reponse>>...> taches{
            demander<Entree<I>>(client)...};
        Resultats resultats;
        ((std::get<I>(resultats) = co_await std::move(std::get<I>(taches))), ...);
        co_return resultats;
    }

    template <std::size_t... I>
    static Avants avants(const EtatEspaceConnecte &espace, std::index_sequence<I...>)
    {
        return {Entree<I>::avant(espace)...};
    }

    // On a worker, in the table's order.
    template <std::size_t... I>
    static Lectures lire(Avants avants, Resultats resultats, std::index_sequence<I...>)
    {
        return {Entree<I>::lire(std::move(std::get<I>(avants)),
                                std::move(std::get<I>(resultats).reponse))...};
    }
    static void lireDans(std::shared_ptr<std::optional<Lectures>> boite, Avants avants,
                         Resultats resultats)
    {
        *boite = lire(std::move(avants), std::move(resultats), Indices());
    }

    template <std::size_t... I>
    static QStringList lignes(const Resultats &resultats, std::index_sequence<I...>)
    {
        QStringList lignes;
        const auto ajouter = [&lignes](const QString &prefixe, const auto &resultat) {
            if (resultat.echecConnu)
                lignes.append(prefixe + resultat.echec);
        };
        (ajouter(Entree<I>::prefixe(), std::get<I>(resultats)), ...);
        return lignes;
    }

    // Every entry replaces what it holds before any signal goes out, so that a binding woken by
    // one never sees another answer still from the former load.
    template <std::size_t... I>
    static void appliquer(EtatEspaceConnecte &espace, Lectures lectures, QStringList lignes,
                          std::index_sequence<I...>)
    {
        const std::array<Signal, nombre> signaux{
            Entree<I>::appliquer(espace, std::move(std::get<I>(lectures)))...};
        espace.m_erreur =
            lignes.isEmpty() ? std::nullopt : std::optional(lignes.join(QLatin1Char('\n')));
        espace.m_chargement = false;
        for (Signal signal : signaux) {
            if (signal)
                Q_EMIT(espace.*signal)();
        }
        Q_EMIT espace.change();
    }

    template <std::size_t... I>
    static Affichage::Vue vue(const EtatEspaceConnecte &espace, Onglet onglet,
                              std::index_sequence<I...>)
    {
        std::optional<Affichage::Vue> vue;
        ((Entree<I>::onglet == onglet
              ? void(vue = choisirVue(espace.m_chargement, Entree<I>::recue(espace),
                                      Entree<I>::aDuContenu(espace)))
              : void()),
         ...);
        return vue.value_or(Affichage::Vue::Contenu);
    }
};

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
    static const QList<DescriptionOnglet> descriptions = [] {
        QList<DescriptionOnglet> liste{
            {Onglet::Session, {}, QStringLiteral("Ma session"), QStringLiteral("portefeuille")},
            {Onglet::Marche, {}, QStringLiteral("Marché"), QStringLiteral("graphique")},
            {Onglet::Carte, {}, QStringLiteral("Ma carte"), QStringLiteral("carte")},
            {Onglet::Profil, {}, QStringLiteral("Profil"), QStringLiteral("personne")},
        };
        const QMetaEnum cles = QMetaEnum::fromType<Onglet>();
        for (DescriptionOnglet &description : liste)
            description.nom =
                QString::fromLatin1(cles.valueToKey(static_cast<int>(description.onglet)));
        return liste;
    }();
    return descriptions;
}

QVariantList EtatEspaceConnecte::ongletsQml()
{
    QVariantList onglets;
    for (const DescriptionOnglet &description : descriptionsOnglets()) {
        onglets.append(QVariantMap{{QStringLiteral("onglet"), static_cast<int>(description.onglet)},
                                   {QStringLiteral("nom"), description.nom},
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

Affichage::Vue EtatEspaceConnecte::vue(Onglet onglet) const
{
    return Ressources::vue(*this, onglet, Ressources::Indices());
}

QVariantList EtatEspaceConnecte::vuesQml() const
{
    QVariantList vues;
    for (const DescriptionOnglet &description : descriptionsOnglets())
        vues.append(static_cast<int>(vue(description.onglet)));
    return vues;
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
        QCoro::Task<Ressources::Resultats> demandes =
            Ressources::demanderToutes(m_client.data(), Ressources::Indices());
        Ressources::Resultats resultats = co_await std::move(demandes);
        // The screen is gone: nobody is left to show the results to.
        if (!moi)
            co_return;

        QStringList lignes = Ressources::lignes(resultats, Ressources::Indices());
        // Reading the answers costs as much as they are large: all of it runs on a worker, which
        // also lets go there of what it no longer needs. What it read comes back in a box rather
        // than as the future's result: the awaited future keeps a copy of its result until its
        // watcher is deleted, later and on this thread, and that copy would hold the trees.
        auto boite = std::make_shared<std::optional<Ressources::Lectures>>();
        co_await attendreSurUnFil(&Ressources::lireDans, boite,
                                  Ressources::avants(*this, Ressources::Indices()),
                                  std::move(resultats));
        Ressources::Lectures lectures = std::move(**boite);
        if (!moi) {
            libererSurUnFil(std::move(lectures));
            co_return;
        }
        Ressources::appliquer(*this, std::move(lectures), std::move(lignes), Ressources::Indices());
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

} // namespace orvalune
