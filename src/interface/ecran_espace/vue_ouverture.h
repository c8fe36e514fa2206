#pragma once

// What the connected espace takes from the opening controller: the API client its loads go
// through, and the profile tab's version rows and update notice, which follow the last version
// check of the opening rather than any request of the espace. Read through the opening state's
// own accessors, so the rules below are tested on plain states.

#include "client_orvalune.h"
#include "etat_ouverture.h"
#include "ouverture.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>

namespace orvalune {

// The profile tab's "Version" section, derived from one opening state.
struct VersionsDuSite
{
    // The served reference, or "inconnue".
    QString versionServie;
    // "Numéro du site": only with a decision that names the served version.
    bool aUnNumeroSite = false;
    QString numeroSite;
    // The update box: only with a decision that gives a reason.
    bool aUnAvis = false;
    // Tinted red for an imposed update, amber for any other verdict.
    bool avisImpose = false;
    QString titreAvis;
    QString motifAvis;

    [[nodiscard]] static VersionsDuSite depuisOuverture(const EtatOuverture *etat);
    bool operator==(const VersionsDuSite &) const = default;
};

class VueOuverture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvalune::Ouverture *ouverture READ ouverture WRITE setOuverture NOTIFY change)
    // Null without a controller.
    Q_PROPERTY(orvalune::ClientOrvalune *client READ client NOTIFY change)
    Q_PROPERTY(QString versionServie READ versionServie NOTIFY change)
    Q_PROPERTY(bool aUnNumeroSite READ aUnNumeroSite NOTIFY change)
    Q_PROPERTY(QString numeroSite READ numeroSite NOTIFY change)
    Q_PROPERTY(bool aUnAvis READ aUnAvis NOTIFY change)
    Q_PROPERTY(bool avisImpose READ avisImpose NOTIFY change)
    Q_PROPERTY(QString titreAvis READ titreAvis NOTIFY change)
    Q_PROPERTY(QString motifAvis READ motifAvis NOTIFY change)
public:
    using QObject::QObject;

    [[nodiscard]] Ouverture *ouverture() const { return m_ouverture.data(); }
    void setOuverture(Ouverture *ouverture);
    [[nodiscard]] ClientOrvalune *client() const;

    [[nodiscard]] QString versionServie() const { return versions().versionServie; }
    [[nodiscard]] bool aUnNumeroSite() const { return versions().aUnNumeroSite; }
    [[nodiscard]] QString numeroSite() const { return versions().numeroSite; }
    [[nodiscard]] bool aUnAvis() const { return versions().aUnAvis; }
    [[nodiscard]] bool avisImpose() const { return versions().avisImpose; }
    [[nodiscard]] QString titreAvis() const { return versions().titreAvis; }
    [[nodiscard]] QString motifAvis() const { return versions().motifAvis; }

Q_SIGNALS:
    // The controller was replaced or its state changed.
    void change();

private:
    [[nodiscard]] VersionsDuSite versions() const;

    QPointer<Ouverture> m_ouverture;
    QMetaObject::Connection m_connexion;
};

} // namespace orvalune
