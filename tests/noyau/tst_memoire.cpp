// Giving memory back: a value let go of is freed on a worker, never on the thread that lets it go.

#include "memoire.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using namespace orvalune;

namespace {

// Tells which thread destroyed it.
class Sonde
{
public:
    explicit Sonde(std::shared_ptr<std::atomic<QThread *>> fil)
        : m_fil(std::move(fil))
    {
    }
    Sonde(const Sonde &) = delete;
    Sonde &operator=(const Sonde &) = delete;
    ~Sonde() { m_fil->store(QThread::currentThread()); }

private:
    std::shared_ptr<std::atomic<QThread *>> m_fil;
};

} // namespace

class TstMemoire : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void libereSurUnFil_data();
    void libereSurUnFil();
};

void TstMemoire::libereSurUnFil_data()
{
    QTest::addColumn<bool>("rendreEnsuite");
    QTest::addRow("libérée seulement") << false;
    QTest::addRow("libérée puis rendue") << true;
}

void TstMemoire::libereSurUnFil()
{
    QFETCH(bool, rendreEnsuite);
    auto fil = std::make_shared<std::atomic<QThread *>>(nullptr);
    auto valeur = std::make_unique<Sonde>(fil);

    libererSurUnFil(std::move(valeur), rendreEnsuite);

    QTRY_VERIFY(fil->load() != nullptr);
    QVERIFY(fil->load() != QThread::currentThread());
}

QTEST_GUILESS_MAIN(TstMemoire)
#include "tst_memoire.moc"
