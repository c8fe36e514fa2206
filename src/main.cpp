// ORVALUNE: the client's entry point. Everything else lives in the root it starts.

#include "application_orvalune.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <cstdlib>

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

    orvalune::ApplicationOrvalune racine;
    if (!racine.lancer())
        return EXIT_FAILURE;
    return QGuiApplication::exec();
}
