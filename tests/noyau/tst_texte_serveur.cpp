#include "texte_serveur.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace orvalune;

namespace {

const QString points(QChar(0x2026));

qsizetype compterGraphemes(const QString &texte)
{
    QTextBoundaryFinder grappes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    while (grappes.toNextBoundary() != -1)
        ++n;
    return n;
}

QString lignes(int nombre)
{
    QStringList liste;
    for (int i = 0; i < nombre; ++i)
        liste << QStringLiteral("ligne %1").arg(i + 1);
    return liste.join(u'\n');
}

// "e" and a combining acute accent; a family of four (ZWJ sequence); a flag (two regional
// indicators).
const QString eAigu = QStringLiteral("e\u0301");
const QString famille =
    QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
const QString drapeau = QStringLiteral("\U0001F1EB\U0001F1F7");

} // namespace

class TestTexteServeur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void borne_data();
    void borne();
    void tresLongTexteCoutBorne_data();
    void tresLongTexteCoutBorne();
};

void TestTexteServeur::borne_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");

    const QString phrase = QStringLiteral("Le serveur a refusé la demande (500).");
    QTest::addRow("phrase courte inchangée") << phrase << phrase;
    QTest::addRow("vide") << QString() << QString();
    QTest::addRow("espaces insécables et apostrophe")
        << QStringLiteral("Code personnel incorrect\u202F: réessayez l’opération.")
        << QStringLiteral("Code personnel incorrect\u202F: réessayez l’opération.");

    const QString mille = QString(1000, u'a');
    QTest::addRow("1000 graphèmes pile") << mille << mille;
    QTest::addRow("1001 graphèmes") << mille + u'b' << QString(999, u'a') + points;
    QTest::addRow("1000 graphèmes composés pile") << eAigu.repeated(1000) << eAigu.repeated(1000);
    QTest::addRow("accent combinant non séparé")
        << eAigu.repeated(1001) << eAigu.repeated(999) + points;
    QTest::addRow("séquence ZWJ non séparée")
        << QString(998, u'a') + famille.repeated(3) << QString(998, u'a') + famille + points;
    QTest::addRow("drapeau non séparé")
        << QString(998, u'a') + drapeau.repeated(3) << QString(998, u'a') + drapeau + points;
    QTest::addRow("paire de substitution non séparée")
        << QString(998, u'a') + QStringLiteral("\U0001F600\U0001F600\U0001F600")
        << QString(998, u'a') + QStringLiteral("\U0001F600") + points;
    // Clusters of 41 code units: the looked-at prefix ends inside the 781st, which is not kept.
    const QString lourde = u'e' + QString(40, QChar(0x0301));
    QTest::addRow("préfixe examiné coupant une grappe")
        << lourde.repeated(1000) << lourde.repeated(780) + points;

    QTest::addRow("20 lignes") << lignes(20) << lignes(20);
    QTest::addRow("21 lignes") << lignes(21) << lignes(20) + points;
    QTest::addRow("21 lignes CR LF") << lignes(21).replace(u'\n', QStringLiteral("\r\n"))
                                     << lignes(20).replace(u'\n', QStringLiteral("\r\n")) + points;
    QTest::addRow("21 lignes séparées par U+2028")
        << lignes(21).replace(u'\n', QChar(0x2028))
        << lignes(20).replace(u'\n', QChar(0x2028)) + points;
    QTest::addRow("21 lignes vides") << QString(20, u'\n') << QString(19, u'\n') + points;
}

void TestTexteServeur::borne()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);

    const QString borne = bornerTexteServeur(texte);
    QCOMPARE(borne, attendu);
    QVERIFY(compterGraphemes(borne) <= graphemesServeurMaximum);
}

void TestTexteServeur::tresLongTexteCoutBorne_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("attendu");

    const qsizetype million = 1'000'000;
    QTest::addRow("un seul mot") << QString(million, u'x') << QString(999, u'x') + points;
    QTest::addRow("une seule grappe démesurée")
        << u'e' + QString(million, QChar(0x0301)) << QString();
    QTest::addRow("un million de lignes") << QString(million, u'\n') << QString(19, u'\n') + points;
}

// The cost is not timed here: what shows it is that the answer needs only a prefix, which the
// bench measures. This checks the cut of texts of a million code units.
void TestTexteServeur::tresLongTexteCoutBorne()
{
    QFETCH(QString, texte);
    QFETCH(QString, attendu);

    const QString borne = bornerTexteServeur(texte);
    if (!attendu.isEmpty())
        QCOMPARE(borne, attendu);
    QVERIFY(borne.endsWith(points));
    QVERIFY(borne.size() < 40'000);
    QVERIFY(compterGraphemes(borne) <= graphemesServeurMaximum);
}

QTEST_GUILESS_MAIN(TestTexteServeur)
#include "tst_texte_serveur.moc"
