#pragma once

// The opening controller: the state machine from start-up to an open espace and back. It holds
// the current EtatOuverture, replaces it as a whole and notifies (`change`) after each
// replacement the screens must see. Operations are coroutines on the UI thread; QML starts them
// through the `lancer…` invokables without waiting, and reads the state through properties.

#include "client_orvalune.h"
#include "etat_ouverture.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

namespace orvalune {

class Ouverture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(orvalune::EtapesOuverture::Etape etape READ etape NOTIFY change)
    Q_PROPERTY(bool chargement READ chargement NOTIFY change)
    // Empty text when there is none.
    Q_PROPERTY(QString message READ message NOTIFY change)
    Q_PROPERTY(QString erreur READ erreur NOTIFY change)
    // Lists of TypeDeCompte / Membre gadgets.
    Q_PROPERTY(QVariantList types READ types NOTIFY typesChange)
    Q_PROPERTY(QVariantList membres READ membres NOTIFY membresChange)
    // Records that may be absent arrive not `present`.
    Q_PROPERTY(orvalune::Espace espace READ espace NOTIFY change)
    Q_PROPERTY(orvalune::Membre membreChoisi READ membreChoisi NOTIFY change)
    Q_PROPERTY(orvalune::DecisionMiseAJour miseAJour READ miseAJour NOTIFY change)
    // The number of digits to type, the fallback applied (longueurCodeRetenue).
    Q_PROPERTY(int longueurCodePersonnel READ longueurCodePersonnel NOTIFY change)
    // Empty when the server has not said.
    Q_PROPERTY(QString referenceServie READ referenceServie NOTIFY change)
    Q_PROPERTY(QString versionApplication READ versionApplication CONSTANT)
public:
    explicit Ouverture(ClientOrvalune *client, QObject *parent = nullptr);

    [[nodiscard]] ClientOrvalune *client() const { return m_client; }
    [[nodiscard]] const EtatPartage &etat() const { return m_etat; }

    QCoro::Task<> demarrer();
    QCoro::Task<> chargerTypes();
    QCoro::Task<> ouvrirAvecCodeEspace(QString code, bool seSouvenir, QString typeCompte);
    QCoro::Task<> choisirMembre(Membre membre);
    QCoro::Task<> validerCodePersonnel(QString code);
    Q_INVOKABLE void revenir();
    // Gives the warning to show when the server could not close the session.
    QCoro::Task<std::optional<QString>> seDeconnecter();

    // QML entry points: start the operation and return at once.
    Q_INVOKABLE void lancerDemarrage();
    Q_INVOKABLE void lancerOuvrirAvecCodeEspace(const QString &code, bool seSouvenir,
                                                const QString &typeCompte);
    Q_INVOKABLE void lancerChoisirMembre(const orvalune::Membre &membre);
    Q_INVOKABLE void lancerValiderCodePersonnel(const QString &code);
    // The warning, when there is one, arrives through `avertissementDeconnexion`.
    Q_INVOKABLE void lancerSeDeconnecter();

    [[nodiscard]] EtapeOuverture etape() const { return m_etat->etape(); }
    [[nodiscard]] bool chargement() const { return m_etat->chargement(); }
    [[nodiscard]] QString message() const { return m_etat->message().value_or(QString()); }
    [[nodiscard]] QString erreur() const { return m_etat->erreur().value_or(QString()); }
    [[nodiscard]] QVariantList types() const;
    [[nodiscard]] QVariantList membres() const;
    [[nodiscard]] Espace espace() const { return m_etat->espace().value_or(Espace()); }
    [[nodiscard]] Membre membreChoisi() const { return m_etat->membreChoisi().value_or(Membre()); }
    [[nodiscard]] DecisionMiseAJour miseAJour() const
    {
        return m_etat->miseAJour().value_or(DecisionMiseAJour());
    }
    [[nodiscard]] int longueurCodePersonnel() const
    {
        return longueurCodeRetenue(m_etat->longueurCodePersonnel());
    }
    [[nodiscard]] QString referenceServie() const
    {
        return m_etat->referenceServie().value_or(QString());
    }
    [[nodiscard]] static QString versionApplication();

    // The fallback account types, in order.
    [[nodiscard]] static QList<TypeDeCompte> typesDeSecours();

Q_SIGNALS:
    // Emitted once after each replacement of the state that the screens must see.
    void change();
    void avertissementDeconnexion(const QString &avertissement);
    // Follow `change` when the list itself was replaced.
    void typesChange();
    void membresChange();

private:
    void remplacer(EtatPartage etat);
    void remplacerEtNotifier(EtatPartage etat);
    void notifier();

    QPointer<ClientOrvalune> m_client;
    EtatPartage m_etat;
    QList<TypeDeCompte> m_typesNotifies;
    QList<Membre> m_membresNotifies;
};

} // namespace orvalune
