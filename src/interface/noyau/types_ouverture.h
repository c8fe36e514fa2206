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

// The opening steps, which the routing names: `Etape.ChoixMembre`. A namespace lent the enum's
// meta-object: a gadget registered under a capitalised name would be taken for a value type,
// which QML wants lowercase.
namespace EtapeEnQml {
Q_NAMESPACE
QML_NAMED_ELEMENT(Etape)
QML_NAMESPACE_EXTENDED(orvalune::EtapesOuverture)
} // namespace EtapeEnQml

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
