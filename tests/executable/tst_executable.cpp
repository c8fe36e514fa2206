// The shipped executable, started as users start it: the variables that point the start-up
// bench's build at another server and root (ORVALUNE_MESURE_ADRESSE, ORVALUNE_MESURE_CA) change
// nothing in it. The bench's build, started the same way, does follow them: the check can see a
// request that reaches the loopback server.

#include "serveur_test.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace orvalune;

class TestExecutable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void variablesDeMesure_data();
    void variablesDeMesure();
};

void TestExecutable::variablesDeMesure_data()
{
    QTest::addColumn<QString>("programme");
    QTest::addColumn<bool>("suitLesVariables");
    QTest::addRow("orvalune") << QStringLiteral(ORVALUNE_EXECUTABLE) << false;
    QTest::addRow("orvalune_mesure") << QStringLiteral(ORVALUNE_MESURE_EXECUTABLE) << true;
}

void TestExecutable::variablesDeMesure()
{
    QFETCH(QString, programme);
    QFETCH(bool, suitLesVariables);
    if (!QFileInfo::exists(programme))
        QSKIP("not built: the target `annexes` (scripts/tests) builds the benches");

    test::ServeurTest serveur;
    QTemporaryDir donnees;
    QVERIFY(donnees.isValid());
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("ORVALUNE_MESURE_ADRESSE"), serveur.adresseBase());
    environnement.insert(QStringLiteral("ORVALUNE_MESURE_CA"), test::ServeurTest::cheminCa());
    environnement.insert(QStringLiteral("APPDATA"), donnees.path());
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // One line per request once it has ended, on standard error even when it is not a terminal.
    environnement.insert(QStringLiteral("QT_LOGGING_RULES"),
                         QStringLiteral("orvalune.reseau=true"));
    environnement.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));

    QProcess client;
    client.setProcessEnvironment(environnement);
    client.start(programme, {});
    QVERIFY2(client.waitForStarted(), qPrintable(client.errorString()));

    // The version check is the first request after the first frame: once its line is out, it
    // has gone wherever the client sends it, and the server has recorded it if it came there.
    QByteArray journal;
    const auto requeteFinie = [&] {
        journal += client.readAllStandardError();
        return journal.contains("orvalune.reseau: ");
    };
    QTRY_VERIFY2_WITH_TIMEOUT(requeteFinie(), journal.constData(), 60'000);
    QCOMPARE(serveur.nombreRequetes() > 0, suitLesVariables);

    client.kill();
    QVERIFY(client.waitForFinished());
}

QTEST_GUILESS_MAIN(TestExecutable)
#include "tst_executable.moc"
