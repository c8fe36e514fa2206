#pragma once

// What the Quick tests of the connected espace drive: the loopback HTTPS test server, whose
// answers they script (and may hold back), and the controllers, on clients that reach it or that
// reach nothing.

#include "serveur_test.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtQmlIntegration>

#include <memory>

namespace orvalune::test {

class Banc : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Banc(QObject *parent = nullptr);
    ~Banc() override;

    // Scripts the answer to GET `chemin` (and to POST on it): a JSON text and a status.
    Q_INVOKABLE void repondre(const QString &chemin, const QString &corps, int statut = 200);
    // Requests to `chemin` that arrive from now on wait for liberer() before they are answered.
    Q_INVOKABLE void retenir(const QString &chemin);
    Q_INVOKABLE void liberer();
    Q_INVOKABLE int nombreRequetes() const;
    // Requests received so far on that path, whatever the method.
    Q_INVOKABLE int nombreRequetesVers(const QString &chemin) const;
    // Forgets the scripts, releases what was held, and answers each resource of the espace
    // with its usual fixture; the server itself stays up.
    Q_INVOKABLE void reinitialiser();
    // The requests of one load of the espace.
    Q_INVOKABLE int requetesParChargement() const;

    // A new opening controller on its own client and data folder, aimed at the test server.
    Q_INVOKABLE QObject *ouverture();
    // The same, aimed at a loopback port that refuses every connection.
    Q_INVOKABLE QObject *ouvertureInjoignable();

private:
    QObject *creerOuverture(const QString &adresseBase);

    struct Scripts;
    std::shared_ptr<Scripts> m_scripts;
    ServeurTest m_serveur;
    PortFerme m_portFerme;
    QTemporaryDir m_dossiers;
    int m_numeroDossier = 0;
};

} // namespace orvalune::test
