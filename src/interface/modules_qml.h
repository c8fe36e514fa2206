#pragma once

// The static QML modules of the screens, imported by every executable that shows them. Include it
// in one source file per executable (each line defines a symbol), and link `orvalune_modules_qml`.

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Orvalune_NoyauPlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_PavePlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_EcransOuverturePlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_EcranEspacePlugin)
Q_IMPORT_QML_PLUGIN(Orvalune_ApplicationPlugin)
