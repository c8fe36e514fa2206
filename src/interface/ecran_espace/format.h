#pragma once

// The connected espace's number texts, for QML. A thin door: the rules live in formatage.h and
// textes_espace.h, where they are tested.

#include "modeles.h"
#include "textes_espace.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

namespace orvalune {

class Format : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The application version compiled in, from the build's project version.
    Q_PROPERTY(QString versionApplication READ versionApplication CONSTANT)
public:
    using QObject::QObject;

    Q_INVOKABLE QString montant(const QString &devise, double valeur) const;
    Q_INVOKABLE QString quantite(double valeur) const;
    Q_INVOKABLE QString texteFixe(double valeur, int decimales) const;
    Q_INVOKABLE QString ligneVariation(double fraction) const;
    Q_INVOKABLE QString texteFractionDuMillion(double fraction) const;
    // The texts that are not empty, joined into one sentence for assistive technology.
    Q_INVOKABLE QString phrase(const QStringList &textes) const;
    // The colour of a result: Neutre without a value (`avecValeur` false).
    Q_INVOKABLE orvalune::Affichage::Sens sens(bool avecValeur, double valeur) const;
    // The card face's number and holder, with their stand-ins.
    Q_INVOKABLE QString numeroCarte(const orvalune::CarteBancaire &carte) const;
    Q_INVOKABLE QString titulaireCarte(const orvalune::CarteBancaire &carte) const;

    [[nodiscard]] static QString versionApplication();
};

} // namespace orvalune
