#pragma once

// What the connected espace holds while the espace stays open: the tab shown, the answers of the
// last load that ended, the banner text and the loading flag. A load asks for every resource of
// the table in etat_espace_connecte.cpp (the member's state, the market, the card) at once and
// applies their results together once the last has ended; the screen's QML only shows what this
// object holds.

#include "client_orvalune.h"
#include "json_fwd.h"
#include "modele_instruments.h"
#include "modeles.h"
#include "tableau_de_bord.h"
#include "textes_espace.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

#include <memory>
#include <optional>

namespace orvalune {

class EtatEspaceConnecte : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The API client the loads go through; without one a load ends at once with nothing.
    Q_PROPERTY(orvalune::ClientOrvalune *client READ client WRITE setClient NOTIFY clientChange)
    // The tab shown, an Onglet; out-of-range values stop at the first or last tab.
    Q_PROPERTY(int onglet READ onglet WRITE setOnglet NOTIFY ongletChange)
    // The tab bar, in the order of Onglet: one map {onglet, nom, texte, icone} per tab, `nom`
    // being the Onglet's key, which names the tab's items (`boutonOngletMarche`).
    Q_PROPERTY(QVariantList onglets READ ongletsQml CONSTANT)
    Q_PROPERTY(bool chargement READ chargement NOTIFY change)
    // The banner's lines; empty when there is no banner.
    Q_PROPERTY(QString erreur READ erreurQml NOTIFY change)
    // The dashboard of the last state answer; not `present` without one.
    Q_PROPERTY(orvalune::TableauDeBord tableau READ tableauQml NOTIFY etatChange)
    // Not `present` without a state answer or without a readable profile.
    Q_PROPERTY(orvalune::Profil profil READ profilQml NOTIFY etatChange)
    // Every right false before the first state answer.
    Q_PROPERTY(orvalune::Pouvoirs pouvoirs READ pouvoirs NOTIFY etatChange)
    // The profile header's second line: age, role and offer, those present.
    Q_PROPERTY(QString piecesProfil READ piecesProfil NOTIFY etatChange)
    // The profile's display currency, "EUR" without a profile.
    Q_PROPERTY(QString devise READ devise NOTIFY etatChange)
    // True when the last load gave a market answer, even one without instruments.
    Q_PROPERTY(bool marcheRecu READ marcheRecu NOTIFY change)
    Q_PROPERTY(orvalune::ModeleInstruments *instruments READ modeleInstruments CONSTANT)
    // Not `present` without a card answer.
    Q_PROPERTY(orvalune::CarteBancaire carte READ carteQml NOTIFY carteChange)
    // What each tab shows, an Affichage.Vue indexed by Onglet: `vues[EtatEspaceConnecte.Carte]`.
    Q_PROPERTY(QVariantList vues READ vuesQml NOTIFY change)
    // True from a pull-to-refresh until the load that it started has ended.
    Q_PROPERTY(bool rafraichissement READ rafraichissement NOTIFY rafraichissementChange)
public:
    // The tabs, in the order of the bar. The bar, the pages and the bound of `onglet` all follow
    // this list and `descriptionsOnglets`.
    enum class Onglet { Session, Marche, Carte, Profil };
    Q_ENUM(Onglet)

    struct DescriptionOnglet
    {
        Onglet onglet;
        // The Onglet's key.
        QString nom;
        QString texte;
        QString icone;
    };
    // One per Onglet, in its order.
    [[nodiscard]] static const QList<DescriptionOnglet> &descriptionsOnglets();

    explicit EtatEspaceConnecte(QObject *parent = nullptr);

    [[nodiscard]] ClientOrvalune *client() const { return m_client.data(); }
    void setClient(ClientOrvalune *client);

    [[nodiscard]] int onglet() const { return m_onglet; }
    void setOnglet(int onglet);
    [[nodiscard]] static QVariantList ongletsQml();

    [[nodiscard]] bool chargement() const { return m_chargement; }
    [[nodiscard]] const std::optional<QString> &erreur() const { return m_erreur; }
    // The last state answer; null without one.
    [[nodiscard]] const Json *etat() const { return m_etat.get(); }
    [[nodiscard]] const std::optional<Profil> &profil() const { return m_profil; }
    [[nodiscard]] const Pouvoirs &pouvoirs() const { return m_pouvoirs; }
    [[nodiscard]] QString devise() const;
    [[nodiscard]] QString piecesProfil() const;
    // A tab with an answer of its own waits for it, shows it, or says it is missing; any other
    // tab shows its content at once.
    [[nodiscard]] Affichage::Vue vue(Onglet onglet) const;
    [[nodiscard]] bool marcheRecu() const { return m_marcheRecu; }
    [[nodiscard]] ModeleInstruments *modeleInstruments() const { return m_instruments; }
    [[nodiscard]] const std::optional<CarteBancaire> &carte() const { return m_carte; }
    [[nodiscard]] bool rafraichissement() const { return m_rafraichissement != 0; }

    // Starts a load without waiting for it and gives its number, which `chargementFini` repeats
    // when that load has ended. Loads may overlap: the one that ends last decides what is shown.
    Q_INVOKABLE int actualiser();
    // The same, for a pull-to-refresh, whose indicator stays until this load has ended; a pull
    // while that indicator shows starts nothing.
    Q_INVOKABLE void tirerPourActualiser();

Q_SIGNALS:
    void clientChange();
    void ongletChange();
    // One signal per change of the loaded answers, the banner or the loading flag.
    void change();
    // The state answer, and all that is read from it, changed; comes before its `change`.
    void etatChange();
    // The card answer changed; comes before its `change`.
    void carteChange();
    // The load numbered `numero` has ended and its results are shown.
    void chargementFini(int numero);
    void rafraichissementChange();

private:
    // The resources a load asks for, one entry each: defined with the load.
    struct Ressources;

    QCoro::Task<> charger(int numero);

    [[nodiscard]] QString erreurQml() const { return m_erreur.value_or(QString()); }
    [[nodiscard]] TableauDeBord tableauQml() const { return m_tableau.value_or(TableauDeBord()); }
    [[nodiscard]] Profil profilQml() const { return m_profil.value_or(Profil()); }
    [[nodiscard]] CarteBancaire carteQml() const { return m_carte.value_or(CarteBancaire()); }
    [[nodiscard]] QVariantList vuesQml() const;

    QPointer<ClientOrvalune> m_client;
    int m_onglet = 0;
    bool m_chargement = true;
    std::optional<QString> m_erreur;
    // Shared with the worker that compares it with a newer answer; freed on a worker.
    std::shared_ptr<const Json> m_etat;
    // Counts the changes of m_etat, so that a comparison made against a former one is not used.
    quint64 m_versionEtat = 0;
    std::optional<TableauDeBord> m_tableau;
    std::optional<Profil> m_profil;
    Pouvoirs m_pouvoirs;
    bool m_marcheRecu = false;
    ModeleInstruments *m_instruments;
    std::optional<CarteBancaire> m_carte;
    int m_numeroChargement = 0;
    // Number of the load started by the pull-to-refresh, 0 when none is awaited.
    int m_rafraichissement = 0;
};

} // namespace orvalune
