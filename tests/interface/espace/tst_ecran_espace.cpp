// Qt Quick tests of the connected espace, offscreen, against the loopback HTTPS test server.

#include "preparation_quick.h"

#include <QtQuickTest>

#include "modules_qml.h"
Q_IMPORT_QML_PLUGIN(Orvalune_DonneesTestPlugin)

QUICK_TEST_MAIN_WITH_SETUP(tst_ecran_espace, orvalune::test::PreparationQuick)
