#pragma once

// What the screen tests need from outside QML: real records built from the server's JSON, and a
// look at the clipboard.

#include "modeles.h"
#include "regle_versions.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvalune::test {

class BancOuverture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // A Membre read from `json` as the server would send it; undefined when it is not a member.
    Q_INVOKABLE QVariant membre(const QVariantMap &json) const;
    // The update decision the rule gives for the version answer `reponse` to `application`.
    Q_INVOKABLE orvalune::DecisionMiseAJour decision(const QVariantMap &reponse,
                                                     const QString &application) const;
    // The Espace of the espace opening answer `reponse`; not present when it holds none.
    Q_INVOKABLE orvalune::Espace espace(const QVariantMap &reponse) const;
    // A TypeDeCompte read from `json` as the server would send it.
    Q_INVOKABLE orvalune::TypeDeCompte typeDeCompte(const QVariantMap &json) const;
    // The account types the client falls back on.
    Q_INVOKABLE QVariantList typesDeSecours() const;
    Q_INVOKABLE QString pressePapiers() const;
};

} // namespace orvalune::test
