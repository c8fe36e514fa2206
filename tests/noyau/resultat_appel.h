#pragma once

// The outcome of one call of the API client, recorded by a small coroutine: QCoro 0.8's waitFor
// never returns when the task throws, so the test waits for `fini` instead.

#include "erreur_api.h"
#include "json.h"

#include <QCoroTask>
#include <QString>
#include <QTest>

#include <memory>
#include <optional>

namespace orvalune::test {

template <typename Valeur>
struct IssueDe
{
    bool fini = false;
    std::optional<Valeur> resultat;
    std::optional<QString> erreur;
    bool autreException = false;
};

using Issue = IssueDe<Json>;

template <typename Valeur>
QCoro::Task<> suivre(QCoro::Task<Valeur> tache, std::shared_ptr<IssueDe<Valeur>> issue)
{
    try {
        issue->resultat = co_await std::move(tache);
    } catch (const ErreurApi &erreur) {
        issue->erreur = erreur.message();
    } catch (...) {
        issue->autreException = true;
    }
    issue->fini = true;
}

template <typename Valeur>
std::shared_ptr<IssueDe<Valeur>> lancer(QCoro::Task<Valeur> tache)
{
    auto issue = std::make_shared<IssueDe<Valeur>>();
    suivre(std::move(tache), issue);
    return issue;
}

template <typename Valeur>
[[nodiscard]] bool attendreFin(const std::shared_ptr<IssueDe<Valeur>> &issue)
{
    return QTest::qWaitFor([&] { return issue->fini; }, 60000);
}

} // namespace orvalune::test

// Waits for the outcome of one call and fails the test function when it never comes.
#define EXECUTER(issue, appel)                                                                     \
    const auto issue = ::orvalune::test::lancer(appel);                                            \
    QVERIFY2(::orvalune::test::attendreFin(issue), "the call never ended");                        \
    QVERIFY(!issue->autreException)
