#include "formatage.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace orvalune;

namespace {

constexpr double infini = std::numeric_limits<double>::infinity();
constexpr double plusPetit = std::numeric_limits<double>::denorm_min();

// glibc's printf writes the exact value correctly rounded, except that it breaks an exact tie
// toward the even digit: an independent reference for every value that is not a tie.
QString parPrintf(double valeur, int decimales)
{
    char tampon[2048];
    std::snprintf(tampon, sizeof tampon, "%.*f", decimales, valeur);
    return QString::fromLatin1(tampon);
}

// True when the exact value lies exactly halfway between two texts with `decimales` decimals,
// that is when it is an odd multiple of 2^-(decimales + 1).
bool estUneEgalite(double valeur, int decimales)
{
    const double echelle = std::ldexp(valeur, decimales + 1);
    return echelle == std::trunc(echelle) && std::fmod(echelle, 2) != 0;
}

} // namespace

class TestFormatage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void montant_data();
    void montant();
    void montantTresGrand();
    void grouper_data();
    void grouper();
    void quantite_data();
    void quantite();
    void texteFixe_data();
    void texteFixe();
    void texteFixeValeursQuelconques();
};

void TestFormatage::montant_data()
{
    QTest::addColumn<QString>("devise");
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("attendu");

    const QString eur = QStringLiteral("EUR");
    const QString xaf = QStringLiteral("XAF");

    QTest::addRow("groupes, virgule, centimes")
        << eur << 1234567.891 << QStringLiteral("1\u202F234\u202F567,89 \u20AC");
    QTest::addRow("zéro") << eur << 0.0 << QStringLiteral("0,00 \u20AC");
    QTest::addRow("zéro négatif") << eur << -0.0 << QStringLiteral("0,00 \u20AC");
    QTest::addRow("signe moins") << eur << -0.5 << QStringLiteral("\u22120,50 \u20AC");
    QTest::addRow("second groupe à quatre chiffres")
        << eur << 1000.0 << QStringLiteral("1\u202F000,00 \u20AC");
    QTest::addRow("centimes arrondis") << eur << 100.1 << QStringLiteral("100,10 \u20AC");
    QTest::addRow("cent centimes reportés") << eur << 9.996 << QStringLiteral("10,00 \u20AC");
    QTest::addRow("fraction juste sous la demie") << eur << 1.005 << QStringLiteral("1,00 \u20AC");
    QTest::addRow("signe avant arrondi") << eur << -0.004 << QStringLiteral("\u22120,00 \u20AC");
    QTest::addRow("autre code en euros")
        << QStringLiteral("USD") << 5.0 << QStringLiteral("5,00 \u20AC");
    QTest::addRow("xaf entouré de blancs")
        << QStringLiteral("  xaf \t") << 1500.5 << QStringLiteral("1\u202F501 FCFA");
    QTest::addRow("francs sans décimales")
        << xaf << -2499.4 << QStringLiteral("\u22122\u202F499 FCFA");
    QTest::addRow("arrondi qui ajoute un groupe")
        << xaf << 999999.5 << QStringLiteral("1\u202F000\u202F000 FCFA");

    // The cents come from the floating-point product, not from the exact value: 0.015 and 999.995
    // lie below the half, yet their fraction times 100 rounds up.
    QTest::addRow("produit flottant arrondi vers le haut")
        << eur << 0.015 << QStringLiteral("0,02 \u20AC");
    QTest::addRow("report qui ajoute un groupe")
        << eur << 999.995 << QStringLiteral("1\u202F000,00 \u20AC");
    QTest::addRow("produit flottant sous la demie")
        << eur << 0.285 << QStringLiteral("0,28 \u20AC");
    QTest::addRow("négatif groupé")
        << eur << -1234.5 << QStringLiteral("\u22121\u202F234,50 \u20AC");
    QTest::addRow("plus petit positif") << eur << plusPetit << QStringLiteral("0,00 \u20AC");
    QTest::addRow("plus petit négatif") << eur << -plusPetit << QStringLiteral("\u22120,00 \u20AC");

    QTest::addRow("code vide en euros") << QString() << 1.0 << QStringLiteral("1,00 \u20AC");
    QTest::addRow("eur en minuscules")
        << QStringLiteral("eur") << 2.5 << QStringLiteral("2,50 \u20AC");
    QTest::addRow("code qui commence par XAF")
        << QStringLiteral("XAFX") << 1.0 << QStringLiteral("1,00 \u20AC");
    QTest::addRow("francs: demie loin de zéro") << xaf << 2.5 << QStringLiteral("3 FCFA");
    QTest::addRow("francs: signe avant arrondi") << xaf << -0.4 << QStringLiteral("\u22120 FCFA");
    QTest::addRow("francs: zéro négatif") << xaf << -0.0 << QStringLiteral("0 FCFA");

    // Beyond 2^63 the digits are the exact value's, not a converted integer's.
    QTest::addRow("2^63 euros") << eur << 9223372036854775808.0
                                << QStringLiteral("9\u202F223\u202F372\u202F036\u202F854\u202F775"
                                                  "\u202F808,00 \u20AC");
    QTest::addRow("-2^64 francs") << xaf << -18446744073709551616.0
                                  << QStringLiteral("\u221218\u202F446\u202F744\u202F073\u202F709"
                                                    "\u202F551\u202F616 FCFA");
    QTest::addRow("1e22 euros") << eur << 1e22
                                << QStringLiteral("10\u202F000\u202F000\u202F000\u202F000\u202F000"
                                                  "\u202F000\u202F000,00 \u20AC");

    QTest::addRow("NaN") << eur << std::numeric_limits<double>::quiet_NaN()
                         << QStringLiteral("\u2014");
    QTest::addRow("+inf") << eur << infini << QStringLiteral("\u2014");
    QTest::addRow("-inf en francs") << xaf << -infini << QStringLiteral("\u2014");
}

void TestFormatage::montant()
{
    QFETCH(QString, devise);
    QFETCH(double, valeur);
    QFETCH(QString, attendu);
    QCOMPARE(orvalune::montant(devise, valeur), attendu);
}

void TestFormatage::montantTresGrand()
{
    // The exact value of the double nearest to 1e300.
    const QString chiffres = QStringLiteral(
        "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
        "3750804478640437044438328838781769425232353604305756447921847867069828483872009265758037"
        "3783023379478809005936895323497079994508111903896764088007465274278014249457925878882005"
        "6842838115669472196386865459400540160");
    QString texte = orvalune::montant(QStringLiteral("EUR"), -1e300);
    QCOMPARE(texte.count(QChar(0x202F)), 100);
    QCOMPARE(texte.remove(QChar(0x202F)),
             QStringLiteral("\u2212") + chiffres + QStringLiteral(",00 \u20AC"));

    const QString maximum =
        orvalune::montant(QStringLiteral("XAF"), std::numeric_limits<double>::max());
    QVERIFY(maximum.startsWith(QStringLiteral("179\u202F769\u202F313\u202F486")));
    QVERIFY(maximum.endsWith(QStringLiteral(" FCFA")));
    QCOMPARE(maximum.size(), 309 + 102 + 5);
}

void TestFormatage::grouper_data()
{
    QTest::addColumn<QString>("chiffres");
    QTest::addColumn<QString>("attendu");
    QTest::addRow("vide") << QString() << QString();
    QTest::addRow("un chiffre") << QStringLiteral("7") << QStringLiteral("7");
    QTest::addRow("trois chiffres") << QStringLiteral("999") << QStringLiteral("999");
    QTest::addRow("quatre chiffres") << QStringLiteral("1000") << QStringLiteral("1\u202F000");
    QTest::addRow("six chiffres") << QStringLiteral("123456") << QStringLiteral("123\u202F456");
    QTest::addRow("sept chiffres")
        << QStringLiteral("1234567") << QStringLiteral("1\u202F234\u202F567");
    QTest::addRow("huit chiffres")
        << QStringLiteral("12345678") << QStringLiteral("12\u202F345\u202F678");
}

void TestFormatage::grouper()
{
    QFETCH(QString, chiffres);
    QFETCH(QString, attendu);
    QCOMPARE(orvalune::grouper(chiffres), attendu);
}

void TestFormatage::quantite_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("attendu");
    QTest::addRow("entier") << 10.0 << QStringLiteral("10");
    QTest::addRow("demi") << 2.5 << QStringLiteral("2.50");
    QTest::addRow("tiers") << 0.333 << QStringLiteral("0.33");
    QTest::addRow("entier négatif") << -3.0 << QStringLiteral("-3");
    QTest::addRow("zéro") << 0.0 << QStringLiteral("0");
    QTest::addRow("zéro négatif") << -0.0 << QStringLiteral("0");
    QTest::addRow("égalité exacte") << 0.125 << QStringLiteral("0.13");
    QTest::addRow("négatif sous la demie") << -2.675 << QStringLiteral("-2.67");
    QTest::addRow("négatif arrondi à zéro") << -0.004 << QStringLiteral("-0.00");
    QTest::addRow("sans groupes") << 1234567.0 << QStringLiteral("1234567");
    QTest::addRow("au-delà de 2^63") << 1e22 << QStringLiteral("10000000000000000000000");
    QTest::addRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("\u2014");
    QTest::addRow("infini") << -infini << QStringLiteral("\u2014");
}

void TestFormatage::quantite()
{
    QFETCH(double, valeur);
    QFETCH(QString, attendu);
    QCOMPARE(orvalune::quantite(valeur), attendu);
}

void TestFormatage::texteFixe_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<int>("decimales");
    QTest::addColumn<QString>("attendu");

    QTest::addRow("égalité exacte loin de zéro") << 0.125 << 2 << QStringLiteral("0.13");
    QTest::addRow("valeur sous la demie") << 2.675 << 2 << QStringLiteral("2.67");
    QTest::addRow("une décimale") << 37.56 << 1 << QStringLiteral("37.6");
    QTest::addRow("1.005 sous la demie") << 1.005 << 2 << QStringLiteral("1.00");
    QTest::addRow("égalité négative") << -0.125 << 2 << QStringLiteral("-0.13");
    QTest::addRow("0.5 sans décimale") << 0.5 << 0 << QStringLiteral("1");
    QTest::addRow("2.5 sans décimale") << 2.5 << 0 << QStringLiteral("3");
    QTest::addRow("-2.5 sans décimale") << -2.5 << 0 << QStringLiteral("-3");
    QTest::addRow("0.25, une décimale") << 0.25 << 1 << QStringLiteral("0.3");
    QTest::addRow("0.35 sous la demie") << 0.35 << 1 << QStringLiteral("0.3");
    QTest::addRow("99.95 au-dessus, report") << 99.95 << 1 << QStringLiteral("100.0");
    QTest::addRow("-99.95 au-dessus, report") << -99.95 << 1 << QStringLiteral("-100.0");
    QTest::addRow("9.995 sous la demie") << 9.995 << 2 << QStringLiteral("9.99");
    QTest::addRow("zéros complétés") << 0.1 << 2 << QStringLiteral("0.10");
    QTest::addRow("entier complété") << 42.0 << 2 << QStringLiteral("42.00");
    QTest::addRow("grande égalité exacte") << 123456789.125 << 2 << QStringLiteral("123456789.13");
    QTest::addRow("1e22") << 1e22 << 2 << QStringLiteral("10000000000000000000000.00");
    QTest::addRow("2^63") << 9223372036854775808.0 << 1 << QStringLiteral("9223372036854775808.0");
    QTest::addRow("zéro") << 0.0 << 2 << QStringLiteral("0.00");
    QTest::addRow("zéro négatif") << -0.0 << 2 << QStringLiteral("0.00");
    QTest::addRow("négatif arrondi à zéro") << -0.001 << 2 << QStringLiteral("-0.00");
    QTest::addRow("plus petit positif") << plusPetit << 2 << QStringLiteral("0.00");
    QTest::addRow("plus petit négatif") << -plusPetit << 1 << QStringLiteral("-0.0");
    QTest::addRow("très petit, beaucoup de décimales")
        << 1e-10 << 12 << QStringLiteral("0.000000000100");
    QTest::addRow("décimales négatives comptées zéro") << 2.5 << -1 << QStringLiteral("3");
    QTest::addRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 2
                         << QStringLiteral("\u2014");
    QTest::addRow("infini") << infini << 1 << QStringLiteral("\u2014");
}

void TestFormatage::texteFixe()
{
    QFETCH(double, valeur);
    QFETCH(int, decimales);
    QFETCH(QString, attendu);
    QCOMPARE(orvalune::texteFixe(valeur, decimales), attendu);
}

void TestFormatage::texteFixeValeursQuelconques()
{
    // Values over the whole range of exponents, and exact ties of every size: outside ties the
    // text must be printf's; on a tie it must be printf's for the next value away from zero.
    QRandomGenerator aleatoire(20240607);
    for (int i = 0; i < 20000; ++i) {
        const int decimales = static_cast<int>(aleatoire.bounded(4));
        double valeur;
        if (i % 4 == 0) {
            // An odd multiple of 2^-(decimales + 1): an exact tie.
            const auto impair = static_cast<double>(aleatoire.generate64() >> 24 | 1);
            valeur = std::ldexp(impair, -(decimales + 1));
        } else {
            const double mantisse = aleatoire.generateDouble() + 0.5;
            const int exposant = static_cast<int>(aleatoire.bounded(-1074, 1024));
            valeur = std::ldexp(mantisse, exposant);
        }
        if (!std::isfinite(valeur))
            continue;
        if (aleatoire.bounded(2) == 0)
            valeur = -valeur;

        QString attendu;
        if (estUneEgalite(valeur, decimales)) {
            // The next double rounds like "away from zero" only while it stays short of the next
            // tie; large ties have coarser neighbours and are left to the table.
            const double auDela = std::nextafter(std::fabs(valeur), infini);
            if (auDela - std::fabs(valeur) >= std::pow(10.0, -decimales))
                continue;
            attendu = (valeur < 0 ? QStringLiteral("-") : QString()) + parPrintf(auDela, decimales);
        } else {
            attendu = parPrintf(valeur, decimales);
        }
        const QString obtenu = orvalune::texteFixe(valeur, decimales);
        if (obtenu != attendu)
            QFAIL(qPrintable(QStringLiteral("%1 avec %2 décimales : %3 au lieu de %4")
                                 .arg(parPrintf(valeur, 40))
                                 .arg(decimales)
                                 .arg(obtenu, attendu)));
    }
}

QTEST_GUILESS_MAIN(TestFormatage)
#include "tst_formatage.moc"
