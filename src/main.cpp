// ORVALUNE: the client's entry point. Everything else lives in the root it starts.

#include "application_orvalune.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <cstdlib>

#ifdef ORVALUNE_MESURE
#include "mesure_demarrage.h"

#include <QFile>
#include <QQuickWindow>
#endif

#include "modules_qml.h"

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("ORVALUNE"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVALUNE_ID_BUREAU));
    QIcon icone;
    for (int cote : {16, 24, 32, 48, 64, 128, 256})
        icone.addFile(QStringLiteral(":/icones/%1.png").arg(cote), QSize(cote, cote));
    QGuiApplication::setWindowIcon(icone);
    orvalune::ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(QStringLiteral("Material"));

#ifndef ORVALUNE_MESURE
    orvalune::ApplicationOrvalune racine;
    if (!racine.lancer())
        return EXIT_FAILURE;
#else
    // The start-up bench's build only: another server and an extra root, given the way a demo
    // build compiles them in (PEM text), and the probes of the first frames.
    auto configuration = orvalune::ConfigurationClient::compilee();
    const QString adresse = qEnvironmentVariable("ORVALUNE_MESURE_ADRESSE");
    if (!adresse.isEmpty()) {
        configuration.adresseBase = adresse;
        QFile ca(qEnvironmentVariable("ORVALUNE_MESURE_CA"));
        if (ca.open(QIODevice::ReadOnly))
            configuration.autoritesSupplementairesPem = ca.readAll();
    }
    orvalune::ApplicationOrvalune racine(configuration);
    if (!racine.lancer())
        return EXIT_FAILURE;
    orvalune::mesure::suivre(racine.fenetre(), !adresse.isEmpty());
    QObject::connect(racine.ouverture(), &orvalune::Ouverture::change, &racine, [&racine] {
        if (racine.ouverture()->etape() == orvalune::EtapeOuverture::CodeEspace)
            orvalune::mesure::etapeAtteinte();
    });
#endif
    return QGuiApplication::exec();
}
