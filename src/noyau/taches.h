#pragma once

// Requests awaited without exceptions. Tasks that nobody awaits are started with
// `QCoro::connect(tache, contexte, fin)`: `fin` runs only while `contexte` still exists, and the
// task must catch its own failures, since an exception escaping a task nobody awaits is lost.

#include "json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace orvalune {

// What one request gave: its answer, or the sentence that says why there is none.
struct Resultat
{
    std::optional<Json> reponse;
    // Empty with an answer. Without one: the client's own sentence when `echecConnu`, else a plain
    // sentence for a failure of an unknown kind, or whatever the caller put there.
    QString echec;
    bool echecConnu = false;
};

// Waits for a request and gives its failure as a value. It never throws, so that several requests
// in flight can be awaited one after the other, and no operation is left half done.
[[nodiscard]] QCoro::Task<Resultat> sansPropager(QCoro::Task<Json> requete);

// An outcome known at once, for a request that cannot even be made (no client left to ask).
[[nodiscard]] QCoro::Task<Resultat> resultatImmediat(Resultat resultat);

} // namespace orvalune
