#pragma once

// Requests awaited without exceptions. Tasks that nobody awaits are started with
// `QCoro::connect(tache, contexte, fin)`: `fin` runs only while `contexte` still exists, and the
// task must catch its own failures, since an exception escaping a task nobody awaits is lost.

#include "erreur_api.h"
#include "json_fwd.h"
#include "phrases_api.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <utility>

namespace orvalune {

// What one request gave: its answer, or the sentence that says why there is none.
template <typename Valeur>
struct ResultatDe
{
    std::optional<Valeur> reponse;
    // Empty with an answer. Without one: the client's own sentence when `echecConnu`, else a plain
    // sentence for a failure of an unknown kind, or whatever the caller put there.
    QString echec;
    bool echecConnu = false;
};
using Resultat = ResultatDe<Json>;

// Waits for a request and gives its failure as a value. It never throws, so that several requests
// in flight can be awaited one after the other, and no operation is left half done.
template <typename Valeur>
[[nodiscard]] QCoro::Task<ResultatDe<Valeur>> sansPropager(QCoro::Task<Valeur> requete)
{
    ResultatDe<Valeur> resultat;
    try {
        resultat.reponse = co_await std::move(requete);
    } catch (const ErreurApi &erreur) {
        resultat.echec = erreur.message();
        resultat.echecConnu = true;
    } catch (...) {
        resultat.echec = phrase(Echec::inattendue);
    }
    co_return resultat;
}

// An outcome known at once, for a request that cannot even be made (no client left to ask).
template <typename Valeur = Json>
[[nodiscard]] QCoro::Task<ResultatDe<Valeur>> resultatImmediat(ResultatDe<Valeur> resultat)
{
    co_return resultat;
}

} // namespace orvalune
