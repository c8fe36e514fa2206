#pragma once

// The core types of the opening, as the screens and the routing name them in QML.

#include "ouverture.h"

#include <QtQml/qqml.h>

namespace orvalune {

struct OuvertureEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::Ouverture)
    QML_NAMED_ELEMENT(Ouverture)
    QML_UNCREATABLE("The application root creates the controller.")
};

// The opening steps, which the routing names: `Etape.ChoixMembre`.
struct EtapeEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::EtapesOuverture)
    QML_NAMED_ELEMENT(Etape)
    QML_UNCREATABLE("Only its enumerators are of use.")
};

} // namespace orvalune
