#pragma once

// The server's answers that several tests send, each written once in a JSON file of
// tests/donnees/ and compiled in: donnee(u"types.json") gives the file's bytes as they are.
// The Qt Quick tests read them through the FichiersDonnees singleton (module
// Orvalune.DonneesTest). A body written to show one fault stays in its test.

#include "chemins_api.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariantMap>
#include <QtQmlIntegration>

#include <iterator>

namespace orvalune::test {

// The bytes of the fixture `nom`; a missing one stops the test program, naming it.
[[nodiscard]] QByteArray donnee(QStringView nom);

// The resources the connected espace asks for at each load, with the fixture a test server
// answers each with unless the test says otherwise. A tab with an answer of its own adds its row
// here, and the tests that load the espace answer and count requests from this list.
struct RessourceEspace
{
    const char *chemin;
    QStringView reponse;
};
inline constexpr RessourceEspace ressourcesEspace[] = {{chemins::etat, u"etat.json"},
                                                       {chemins::marche, u"marche.json"},
                                                       {chemins::carte, u"carte.json"}};
// The requests of one load of the espace.
inline constexpr int requetesParChargement = static_cast<int>(std::size(ressourcesEspace));

class FichiersDonnees : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The paths of chemins_api.h by their names there: `chemins.etat`.
    Q_PROPERTY(QVariantMap chemins READ chemins CONSTANT)
public:
    using QObject::QObject;

    [[nodiscard]] static QVariantMap chemins();

    // The fixture `nom` as UTF-8 text, for a script to parse.
    Q_INVOKABLE [[nodiscard]] QString texte(const QString &nom) const;
};

} // namespace orvalune::test
