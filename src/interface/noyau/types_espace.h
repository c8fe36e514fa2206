#pragma once

// The core types of the connected espace, as its screens name them in QML.

#include "client_orvalune.h"

#include <QtQml/qqml.h>

namespace orvalune {

struct ClientEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::ClientOrvalune)
    QML_NAMED_ELEMENT(ClientOrvalune)
    QML_UNCREATABLE("The application root creates the client.")
};

} // namespace orvalune
