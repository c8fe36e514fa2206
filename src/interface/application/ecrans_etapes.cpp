#include "ecrans_etapes.h"

#include <array>
#include <cstddef>
#include <optional>

namespace orvalune {

namespace {

using Etape = EtapesOuverture::Etape;

struct EcranEtape
{
    Etape etape;
    const char *fichier;
    // The step that most often follows this one.
    std::optional<Etape> suivante;
    bool site = false;
};

// One row per step, in the enum's order.
constexpr std::array table{
    EcranEtape{Etape::VerifierVersion, "", Etape::CodeEspace},
    EcranEtape{Etape::CodeEspace, "EtapeCodeEspace.qml", Etape::ChoixMembre},
    EcranEtape{Etape::ChoixMembre, "EtapeChoixMembre.qml", Etape::CodePersonnel},
    EcranEtape{Etape::CodePersonnel, "EtapeCodePersonnel.qml", Etape::Ouvert},
    EcranEtape{Etape::Ouvert, "EtapeOuverte.qml", std::nullopt},
    EcranEtape{Etape::Bloque, "EtapeBloquee.qml", std::nullopt, true},
};

constexpr bool dansLOrdre()
{
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].etape) != i)
            return false;
    return true;
}
static_assert(dansLOrdre(), "each step's row sits at the step's value");

// Null for a value that no row has: a step added to the enum without its row.
const EcranEtape *ligne(Etape etape)
{
    const auto rang = static_cast<std::size_t>(etape);
    return rang < table.size() ? &table[rang] : nullptr;
}

} // namespace

QString EcransEtapes::ecran(Etape etape)
{
    const EcranEtape *trouvee = ligne(etape);
    return trouvee ? QString::fromLatin1(trouvee->fichier) : QString();
}

QString EcransEtapes::ecranSuivant(Etape etape)
{
    const EcranEtape *trouvee = ligne(etape);
    return trouvee && trouvee->suivante ? ecran(*trouvee->suivante) : QString();
}

bool EcransEtapes::montreLeSite(Etape etape)
{
    const EcranEtape *trouvee = ligne(etape);
    return trouvee && trouvee->site;
}

} // namespace orvalune
