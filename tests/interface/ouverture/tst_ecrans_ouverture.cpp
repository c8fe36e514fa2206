// Qt Quick tests of the opening screens, run on the offscreen platform.

#include "preparation_quick.h"

#include <QtQuickTest>

#include "modules_qml.h"
Q_IMPORT_QML_PLUGIN(Orvalune_BancPlugin)

QUICK_TEST_MAIN_WITH_SETUP(ecrans_ouverture, orvalune::test::PreparationQuick)
