#pragma once

// Requests awaited without exceptions, and work awaited on a worker thread. Tasks that nobody
// awaits are started with `QCoro::connect(tache, contexte, fin)`: `fin` runs only while `contexte`
// still exists, and the task must catch its own failures, since an exception escaping a task nobody
// awaits is lost.

#include "erreur_api.h"
#include "json_fwd.h"
#include "phrases_api.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <type_traits>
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

// What a worker gives back: `f(args…)` run on `pool` (the global pool by default), awaited
// without blocking the caller, its result moved out (awaiting the QFuture itself would copy it).
// Every hop to a worker goes through here, because of a compiler fault: GCC 12 destroys twice
// the members of an aggregate made inside a `co_await` expression, and a lambda's captures are
// such members, so `co_await QtConcurrent::run([capture] { … })` frees what it captured twice
// (tst_taches, agregatDansUnCoAwait; clang 14 is right; no fixed GCC release known, 12.2 being
// the one measured). Hence `f` is a function, never a lambda or another object, and no argument
// is an aggregate: neither can be written at a call site, so nothing that the fault destroys twice
// is ever made in the caller's `co_await` expression.
template <typename F>
concept FonctionSurUnFil = std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>;
template <typename Argument>
concept ArgumentSurUnFil = !std::is_aggregate_v<std::remove_cvref_t<Argument>>;

template <FonctionSurUnFil F, ArgumentSurUnFil... Args>
[[nodiscard]] QCoro::Task<std::invoke_result_t<F, std::decay_t<Args>...>>
attendreSurUnFil(QThreadPool *pool, F f, Args... args)
{
    using Valeur = std::invoke_result_t<F, std::decay_t<Args>...>;
    QFuture<Valeur> futur = QtConcurrent::run(pool, f, std::move(args)...);
    QFuture<void> fin(futur);
    co_await fin;
    if constexpr (std::is_void_v<Valeur>)
        futur.waitForFinished();
    else
        co_return futur.takeResult();
}

template <FonctionSurUnFil F, ArgumentSurUnFil... Args>
[[nodiscard]] QCoro::Task<std::invoke_result_t<F, std::decay_t<Args>...>>
attendreSurUnFil(F f, Args... args)
{
    return attendreSurUnFil(QThreadPool::globalInstance(), f, std::move(args)...);
}

} // namespace orvalune
