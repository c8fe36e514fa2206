#pragma once

// The core types of the opening, as the screens and the routing name them in QML.

#include "modeles.h"
#include "ouverture.h"
#include "regle_versions.h"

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

// The opening's records, as typed properties of the screens (`property membre membreChoisi`).
struct TypeDeCompteEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::TypeDeCompte)
    QML_VALUE_TYPE(typeDeCompte)
};

struct EspaceEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::Espace)
    QML_VALUE_TYPE(espace)
};

struct MembreEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::Membre)
    QML_VALUE_TYPE(membre)
};

struct DecisionMiseAJourEnQml
{
    Q_GADGET
    QML_FOREIGN(orvalune::DecisionMiseAJour)
    QML_VALUE_TYPE(decisionMiseAJour)
};

} // namespace orvalune
