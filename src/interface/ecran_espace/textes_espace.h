#pragma once

// The display texts and figures that the connected espace derives from the server's answers.
// Pure functions: the tabs call them through the `Format` singleton and the tests call them
// directly.

#include "tableau_de_bord.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

namespace orvalune {

// "+1.20 %" for the fraction 0.012, "-1.23 %" for −0.0123: a change held as a fraction.
[[nodiscard]] QString ligneVariation(double fraction);
// "+2.35 %" for 2.345: a change that the server already gives in percent.
[[nodiscard]] QString ligneVariationPourcent(double pourcent);
// "37.6 %" for the fraction 0.3756.
[[nodiscard]] QString texteFractionDuMillion(double fraction);
// "AIR · Industrie", or the symbol alone without a sector.
[[nodiscard]] QString detailInstrument(const QString &symbole,
                                       const std::optional<QString> &secteur);
// "12 ans · enfant · famille": the pieces that are present, in that order; empty without any.
[[nodiscard]] QString piecesProfil(std::optional<qint64> age, const std::optional<QString> &role,
                                   const std::optional<QString> &offre);

// The card face: the masked number, or four groups of four bullets when the server gave none.
[[nodiscard]] QString numeroCarteAffiche(const std::optional<QString> &numeroMasque);
// The holder in capitals, or "—" when the server gave none.
[[nodiscard]] QString titulaireAffiche(const std::optional<QString> &titulaire);

// The choices QML names (`Affichage.Gain`, `Affichage.Contenu`) and binds to colours and views.
class Affichage
{
    Q_GADGET
public:
    // The colour a result takes from its sign.
    enum class Sens { Neutre, Gain, Perte };
    Q_ENUM(Sens)
    // What a tab with an answer of its own shows.
    enum class Vue { Attente, Vide, Contenu };
    Q_ENUM(Vue)
};

// Named `Affichage` in QML through a namespace lent the gadget's meta-object: a gadget registered
// under a capitalised name would be taken for a value type, which QML wants lowercase.
namespace AffichageEnQml {
Q_NAMESPACE
QML_NAMED_ELEMENT(Affichage)
QML_NAMESPACE_EXTENDED(orvalune::Affichage)
} // namespace AffichageEnQml

// None without a value; a gain from zero up, a loss below.
[[nodiscard]] Affichage::Sens sensDuResultat(std::optional<double> valeur);

// A progress indicator while the tab's first answer is awaited; its content when an answer with
// something to show is held (kept on screen during a reload); otherwise its failure view.
[[nodiscard]] Affichage::Vue choisirVue(bool chargement, bool reponseRecue, bool aDuContenu);

} // namespace orvalune
