#include "preparation_quick.h"

#include "application_orvalune.h"

#include <QQmlEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

namespace orvalune::test {

void PreparationQuick::applicationAvailable()
{
    ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(u"Material"_s);
}

void PreparationQuick::qmlEngineAvailable(QQmlEngine *moteur)
{
    // Where the static modules put their qmldir.
    moteur->addImportPath(u"qrc:/"_s);
}

} // namespace orvalune::test
