// Qt Quick tests of the opening screens, run on the offscreen platform.

#include "application_orvalune.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

#include "modules_qml.h"
Q_IMPORT_QML_PLUGIN(Orvalune_BancPlugin)

class Preparation : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        orvalune::ApplicationOrvalune::installerPolices();
        QQuickStyle::setStyle(u"Material"_s);
    }
    void qmlEngineAvailable(QQmlEngine *moteur) { moteur->addImportPath(u"qrc:/"_s); }
};

QUICK_TEST_MAIN_WITH_SETUP(ecrans_ouverture, Preparation)

#include "tst_ecrans_ouverture.moc"
