#pragma once

// The one setup of every Qt Quick Test executable:
//   QUICK_TEST_MAIN_WITH_SETUP(<name>, orvalune::test::PreparationQuick)
// The executable still includes modules_qml.h itself, once, so that the static plugins it
// imports are linked in.

#include <QObject>

class QQmlEngine;

namespace orvalune::test {

// The screens under test get what the application gives them before its first screen (its
// fonts, the Material style), and the engine finds the static modules' qmldir files.
class PreparationQuick : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *moteur);
};

} // namespace orvalune::test
