// Work handed to a worker and awaited: what GCC does to an aggregate made inside a co_await
// expression, and what attendreSurUnFil guarantees (a worker runs the function, each argument
// dies once, the result is moved out, failures reach the awaiting coroutine).

#include "taches.h"

#include <QCoroTask>
#include <QString>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <stdexcept>

using orvalune::attendreSurUnFil;

namespace {

// Objects alive: each construction counts one, each destruction takes one away, so a value
// destroyed twice leaves the count below zero.
std::atomic<int> vivants{0};
std::atomic<int> copies{0};

struct Compte
{
    Compte() { ++vivants; }
    Compte(const Compte &)
    {
        ++vivants;
        ++copies;
    }
    Compte(Compte &&) noexcept { ++vivants; }
    Compte &operator=(const Compte &) = default;
    Compte &operator=(Compte &&) noexcept = default;
    ~Compte() { --vivants; }
};

struct Agregat
{
    Compte compte;
};

QCoro::Task<int> recevoirAgregat(Agregat)
{
    co_return 1;
}

template <typename F>
QCoro::Task<int> recevoirFonction(F f)
{
    co_return f();
}

QCoro::Task<int> agregatTemporaire()
{
    co_return co_await recevoirAgregat(Agregat{});
}

QCoro::Task<int> lambdaTemporaire()
{
    co_return co_await recevoirFonction([compte = Compte{}] { return 1; });
}

QCoro::Task<int> agregatNomme()
{
    Agregat agregat;
    co_return co_await recevoirAgregat(std::move(agregat));
}

QThread *filDeTravail = nullptr;

// Reads its argument where it lies and gives back a new value, so that any copy is the hop's.
Compte compterSurUnFil(const Compte &, QString texte)
{
    filDeTravail = QThread::currentThread();
    if (texte == u"échec")
        throw std::runtime_error("échec");
    return Compte();
}

void sansValeur(QString)
{
    filDeTravail = QThread::currentThread();
}

template <typename F>
constexpr bool fonctionAcceptee = requires(F f)
{
    attendreSurUnFil(f);
};
template <typename Argument>
void prendre(Argument)
{
}
template <typename Argument>
constexpr bool argumentAccepte = requires(Argument a)
{
    attendreSurUnFil(&prendre<Argument>, a);
};

// What the fault would destroy twice cannot be handed over: no lambda, no aggregate.
static_assert(!fonctionAcceptee<decltype([] { return 1; })>);
static_assert(fonctionAcceptee<int (*)()>);
static_assert(!argumentAccepte<Agregat>);
static_assert(argumentAccepte<QString>);

} // namespace

class TstTaches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agregatDansUnCoAwait_data();
    void agregatDansUnCoAwait();
    void surUnFil_data();
    void surUnFil();
    void echecSurUnFil();
};

void TstTaches::agregatDansUnCoAwait_data()
{
    QTest::addColumn<int>("cas");
    QTest::addRow("agrégat temporaire") << 0;
    QTest::addRow("lambda temporaire") << 1;
    QTest::addRow("agrégat nommé") << 2;
}

// The fault that attendreSurUnFil fences, shown on its own; the named aggregate is the neighbour
// that GCC gets right.
void TstTaches::agregatDansUnCoAwait()
{
    QFETCH(int, cas);
    vivants = 0;
    QCoro::Task<int> (*const coroutines[])() = {&agregatTemporaire, &lambdaTemporaire,
                                                &agregatNomme};
    QCOMPARE(QCoro::waitFor(coroutines[cas]()), 1);
    // Every GCC measured (12.2) has the fault: a release without it makes these rows fail here,
    // which is how the fixed version gets known.
#if defined(Q_CC_GNU_ONLY)
    QEXPECT_FAIL("agrégat temporaire", "GCC destroys it twice", Continue);
    QEXPECT_FAIL("lambda temporaire", "GCC destroys its captures twice", Continue);
#endif
    QCOMPARE(vivants.load(), 0);
}

void TstTaches::surUnFil_data()
{
    QTest::addColumn<bool>("poolDonne");
    QTest::addRow("pool global") << false;
    QTest::addRow("pool donné") << true;
}

// The function runs on a worker (the one given, or the global pool's); each argument and the
// result die once, and neither is copied on the way.
void TstTaches::surUnFil()
{
    QFETCH(bool, poolDonne);
    QThreadPool pool;
    vivants = 0;
    copies = 0;
    filDeTravail = nullptr;
    {
        const Compte rendu = QCoro::waitFor(
            poolDonne ? attendreSurUnFil(&pool, &compterSurUnFil, Compte(), QStringLiteral("ok"))
                      : attendreSurUnFil(&compterSurUnFil, Compte(), QStringLiteral("ok")));
        QVERIFY(filDeTravail && filDeTravail != QThread::currentThread());
    }
    // The worker lets go of what the call held once it has ended.
    pool.waitForDone();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(vivants.load(), 0);
    QCOMPARE(copies.load(), 0);

    filDeTravail = nullptr;
    QCoro::waitFor(poolDonne ? attendreSurUnFil(&pool, &sansValeur, QString())
                             : attendreSurUnFil(&sansValeur, QString()));
    QVERIFY(filDeTravail && filDeTravail != QThread::currentThread());
}

// What the function throws reaches the coroutine that awaits it.
void TstTaches::echecSurUnFil()
{
    vivants = 0;
    bool rattrape = false;
    QCoro::waitFor([&rattrape]() -> QCoro::Task<> {
        try {
            co_await attendreSurUnFil(&compterSurUnFil, Compte(), QStringLiteral("échec"));
        } catch (const std::exception &) {
            rattrape = true;
        }
    }());
    QVERIFY(rattrape);
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(vivants.load(), 0);
}

QTEST_GUILESS_MAIN(TstTaches)

#include "tst_taches.moc"
