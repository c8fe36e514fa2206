// Qt Quick tests of the connected espace, offscreen, against the loopback HTTPS test server.

#include "application_orvalune.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Orvalune_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_EcransOuverturePlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_EcranEspacePlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_ApplicationPlugin)

class Preparation : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        orvalune::ApplicationOrvalune::installerPolices();
    }
    void qmlEngineAvailable(QQmlEngine *moteur)
    {
        // Where the static modules put their qmldir.
        moteur->addImportPath(QStringLiteral("qrc:/"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_ecran_espace, Preparation)

#include "tst_ecran_espace.moc"
