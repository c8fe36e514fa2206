// Qt Quick tests of the connected espace, offscreen, against the loopback HTTPS test server.

#include "application_orvalune.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include "modules_qml.h"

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
