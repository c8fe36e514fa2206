// The decoding of answer bodies on its own: the tree it builds, its depth bound, its stop token,
// and the strict comparison of trees.

#include "decodage.h"
#include "json.h"
#include "phrases_api.h"

#include <QTest>

#include <stop_token>

using namespace orvalune;

namespace {

// Puts `niveaux` opening brackets before as many closing ones, so 3 gives `[[[]]]`, nested exactly
// three deep. The pair `[]` occurs once, at the centre, which the deep rows of identiques_data
// rely on when they replace it.
QByteArray imbrique(int niveaux)
{
    return QByteArray(niveaux, '[') + QByteArray(niveaux, ']');
}

} // namespace

class TstDecodage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void arbre_data();
    void arbre();
    void profondeur();
    void arretDemande();
    void identiques_data();
    void identiques();
};

void TstDecodage::arbre_data()
{
    QTest::addColumn<QByteArray>("corps");
    QTest::addColumn<QByteArray>("attendu"); // empty: refused

    QTest::addRow("objet") << QByteArray(R"({"b": 1, "a": [true, null, "x"]})")
                           << QByteArray(R"({"a":[true,null,"x"],"b":1})");
    // The second "a" replaces the whole first object; keeping the first value, or merging the two,
    // would give another dump.
    QTest::addRow("cle en double: la derniere")
        << QByteArray(R"({"a": {"x": 1}, "a": 2})") << QByteArray(R"({"a":2})");
    // The last number is 2^64-1, which a double cannot hold exactly. A top-level value that is not
    // an object comes back under "donnees", as in the next row.
    QTest::addRow("entiers et decimaux gardes a part")
        << QByteArray(R"([1, -1, 1.0, -0.0, 18446744073709551615])")
        << QByteArray(R"({"donnees":[1,-1,1.0,-0.0,18446744073709551615]})");
    QTest::addRow("valeur nue enveloppee") << QByteArray("42") << QByteArray(R"({"donnees":42})");
    // A blank body decodes to an empty object, so the expected text is "{}"; an empty one here
    // would mean a refusal.
    QTest::addRow("vide") << QByteArray(" \n") << QByteArray("{}");
    QTest::addRow("texte apres la valeur") << QByteArray("{} {}") << QByteArray();
    QTest::addRow("tronque") << QByteArray(R"({"a": [1, 2)") << QByteArray();
}

void TstDecodage::arbre()
{
    QFETCH(QByteArray, corps);
    QFETCH(QByteArray, attendu);
    const ResultatDecodage resultat = decoderJson(corps);
    if (attendu.isEmpty()) {
        QVERIFY(!resultat.valeur);
        QCOMPARE(resultat.erreur, phrase(Echec::pasDuJson));
        return;
    }
    // QVERIFY leaves the function when it fails, so the next statement does not dereference an
    // empty result. Comparing dumps also tells 1 from 1.0, which are written differently.
    QVERIFY(resultat.valeur);
    QCOMPARE(QByteArray::fromStdString(resultat.valeur->dump()), attendu);
}

void TstDecodage::profondeur()
{
    // The bound is inclusive: exactly profondeurJsonMaximum levels pass and one more is refused.
    QVERIFY(decoderJson(imbrique(profondeurJsonMaximum)).valeur);
    QVERIFY(!decoderJson(imbrique(profondeurJsonMaximum + 1)).valeur);
    // Refused while parsing, however deep: nothing of it is built.
    QVERIFY(!decoderJson(imbrique(1'000'000)).valeur);
}

// A stop requested before or during the decoding makes it fail: a window closed while a large
// answer decodes does not wait for it.
void TstDecodage::arretDemande()
{
    std::stop_source source;
    source.request_stop();
    QVERIFY(!decoderJson("{}", source.get_token()).valeur);
    // Without the stop a blank body would give an empty object, so this covers the path that has
    // nothing to parse.
    QVERIFY(!decoderJson(" ", source.get_token()).valeur);

    QByteArray grand = "[";
    for (int i = 0; i < 100'000; ++i)
        grand += "{},";
    grand += "{}]";
    // Decoded first without a token, so the failure on the next line can come only from the stop
    // and not from the size.
    QVERIFY(decoderJson(grand).valeur);
    QVERIFY(!decoderJson(grand, source.get_token()).valeur);
}

void TstDecodage::identiques_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("egaux");

    QTest::addRow("1 et 1.0") << QByteArray("1") << QByteArray("1.0") << false;
    // 2^53+1 has no exact double: compared as doubles, both sides would be 9007199254740992 and
    // seem equal.
    QTest::addRow("2^53 et 2^53+1")
        << QByteArray("9007199254740992") << QByteArray("9007199254740993") << false;
    QTest::addRow("2^53 et 2^53.0")
        << QByteArray("9007199254740992") << QByteArray("9007199254740992.0") << false;
    QTest::addRow("0.0 et -0.0") << QByteArray("0.0") << QByteArray("-0.0") << false;
    QTest::addRow("-1 et -1") << QByteArray("-1") << QByteArray("-1") << true;
    // "-0" is kept signed and "0" unsigned; both are written "0".
    QTest::addRow("-0 et 0") << QByteArray("-0") << QByteArray("0") << true;
    // In 64 bits the two share one bit pattern, so a cast to unsigned would find them equal.
    QTest::addRow("-1 et 2^64-1") << QByteArray("-1") << QByteArray("18446744073709551615")
                                  << false;
    QTest::addRow("1.0 et 1.00") << QByteArray("1.0") << QByteArray("1.00") << true;
    QTest::addRow("texte et nombre") << QByteArray(R"("1")") << QByteArray("1") << false;
    QTest::addRow("null et objet vide") << QByteArray("null") << QByteArray("{}") << false;
    QTest::addRow("autre ordre des cles")
        << QByteArray(R"({"a": 1, "b": [1.5, {"c": null}]})")
        << QByteArray(R"({"b": [1.5, {"c": null}], "a": 1})") << true;
    QTest::addRow("autre cle") << QByteArray(R"({"a": 1})") << QByteArray(R"({"b": 1})") << false;
    QTest::addRow("liste plus longue") << QByteArray("[1]") << QByteArray("[1, 2]") << false;
    QTest::addRow("liste dans un autre ordre")
        << QByteArray("[1, 2]") << QByteArray("[2, 1]") << false;
    QTest::addRow("difference profonde")
        << imbrique(200).replace("[]", "[1]") << imbrique(200).replace("[]", "[1.0]") << false;
    QTest::addRow("egalite profonde") << imbrique(250) << imbrique(250) << true;
}

// The results are dereferenced unchecked, so a row must hold two bodies that decode, deep ones
// within profondeurJsonMaximum. The function is written with its namespace because this slot has
// the same name and hides it. Both orders are compared, since the answer must be symmetric.
void TstDecodage::identiques()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, egaux);
    const Json x = *decoderJson(a).valeur;
    const Json y = *decoderJson(b).valeur;
    QCOMPARE(orvalune::identiques(x, y), egaux);
    QCOMPARE(orvalune::identiques(y, x), egaux);
    QVERIFY(orvalune::identiques(x, x));
}

QTEST_GUILESS_MAIN(TstDecodage)
#include "tst_decodage.moc"
