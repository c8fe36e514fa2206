#pragma once

// The core types of the connected espace, as its screens name them in QML.

#include "client_orvalune.h"
#include "modeles.h"
#include "tableau_de_bord.h"

#include <QtQml/qqml.h>

namespace orvalune {

struct ClientEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::ClientOrvalune)
    QML_NAMED_ELEMENT(ClientOrvalune)
    QML_UNCREATABLE("The application root creates the client.")
};

// The records the tabs show, as typed values: `property profil profil`.
struct TableauDeBordEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::TableauDeBord)
    QML_VALUE_TYPE(tableauDeBord)
};

struct PositionAfficheeEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::PositionAffichee)
    QML_VALUE_TYPE(positionAffichee)
};

struct ProfilEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::Profil)
    QML_VALUE_TYPE(profil)
};

struct PouvoirsEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::Pouvoirs)
    QML_VALUE_TYPE(pouvoirs)
};

struct CarteBancaireEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::CarteBancaire)
    QML_VALUE_TYPE(carteBancaire)
};

} // namespace orvalune
