// The market answer read from its bytes: the same instruments, or the same refusal, as the decoded
// tree read entry by entry.

#include "decodage.h"
#include "json.h"
#include "marche.h"
#include "phrases_api.h"

#include <QTest>

using namespace orvalune;
using namespace Qt::StringLiterals;

namespace {

// The reading through the tree, the way every other answer is read.
CorpsLu<QList<Instrument>> parLArbre(QByteArrayView corps)
{
    ResultatDecodage decodage = decoderJson(corps);
    if (!decodage.valeur)
        return {std::nullopt, decodage.erreur};
    QList<Instrument> instruments;
    for (const Json &entree : listeDeCartes(champ(*decodage.valeur, "instruments"))) {
        if (auto instrument = Instrument::depuisJson(entree))
            instruments.append(std::move(*instrument));
    }
    return {instruments, {}};
}

QStringList symboles(const QList<Instrument> &instruments)
{
    QStringList liste;
    for (const Instrument &instrument : instruments)
        liste.append(instrument.symbole());
    return liste;
}

QByteArray imbrique(int niveaux)
{
    return QByteArray(R"({"instruments":[{"symbole":"A","nom":)") + QByteArray(niveaux - 3, '[') +
           QByteArray(niveaux - 3, ']') + "}]}";
}

} // namespace

class TstMarche : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commeLArbre_data();
    void commeLArbre();
    void lectureDuMarche();
};

void TstMarche::commeLArbre_data()
{
    QTest::addColumn<QByteArray>("corps");
    // The symbols read, or the refusal's sentence.
    QTest::addColumn<QStringList>("symboles");
    QTest::addColumn<QString>("erreur");

    const QString pasDuJson = phrase(Echec::pasDuJson);
    const QStringList aucun;
    QTest::addRow("ordinaire") << QByteArray(R"({"instruments": [
        {"symbole": "AIR", "nom": "Airvane", "prix": 12.5, "variation": 1.5, "secteur": "Transport"},
        {"symbole": "LUM", "prix": 3, "variation_pct": -2}]})")
                               << QStringList{u"AIR"_s, u"LUM"_s} << QString();
    QTest::addRow("blancs, BOM et Unicode rognés")
        << QByteArray("{\"instruments\": [{\"symbole\": \"\\ufeff AIR\\u00a0\", \"nom\": \" "
                      "\xC3\xA9t\xC3\xA9 \", \"secteur\": \"\\t\"}, {\"symbole\": \"\xE2\x80\xAF"
                      "Or\xE2\x80\xAF\", \"nom\": \"\xE2\x80\xAF\"}]}")
        << QStringList{u"AIR"_s, u"Or"_s} << QString();
    QTest::addRow("échappements") << QByteArray(R"({"instruments": [{"symbole": "A\"B\\C\u00e9",
        "nom": "x\ny", "secteur": "\u0000"}]})")
                                  << QStringList{QStringLiteral("A\"B\\C\u00e9")} << QString();
    QTest::addRow("symbole vide, id nombre, champs en double (le dernier gagne)")
        << QByteArray(R"({"instruments": [{"symbole": "", "id": 42, "prix": 1, "prix": "2.5",
            "nom": "n", "nom": null, "variation": 3, "variation": null, "variation_pct": "x"},
            {"symbole": "B", "symbole": " ", "id": -7.5}, {"id": 18446744073709551615},
            {"symbole": true}]})")
        << QStringList{u"42"_s, u"-7.5"_s, u"18446744073709551615"_s, u"true"_s} << QString();
    QTest::addRow("valeurs composées en texte")
        << QByteArray(R"({"instruments": [{"symbole": {"b": [1, 2.50, {"c": null}], "a": "é",
            "b": true}, "nom": [], "secteur": [" x "], "prix": [1], "variation": {}},
            {"symbole": [[[]]], "id": "Z", "variation_pct": [1]}]})")
        << QStringList{QStringLiteral(R"({"a":"é","b":true})"), u"[[[]]]"_s} << QString();
    QTest::addRow("entrées qui ne sont pas des objets")
        << QByteArray(R"({"instruments": [{"symbole": "B"}, 7, {"nom": "sans symbole"}, "texte",
            [{"symbole": "X"}], null, {"id": "A", "autre": {"symbole": "Y"}}, {"symbole": "C"}]})")
        << QStringList{u"B"_s, u"A"_s, u"C"_s} << QString();
    QTest::addRow("instruments en double : la dernière liste")
        << QByteArray(R"({"instruments": [{"symbole": "A"}], "x": {"instruments": [{"symbole":
            "Y"}]}, "instruments": [{"symbole": "B"}]})")
        << QStringList{u"B"_s} << QString();
    QTest::addRow("instruments en double : la dernière n'est pas une liste")
        << QByteArray(R"({"instruments": [{"symbole": "A"}], "instruments": {"symbole": "B"}})")
        << aucun << QString();
    QTest::addRow("instruments null")
        << QByteArray(R"({"instruments": null})") << aucun << QString();
    QTest::addRow("plus bas dans la réponse")
        << QByteArray(R"({"marche": {"instruments": [{"symbole": "A"}]}})") << aucun << QString();
    QTest::addRow("liste à la racine")
        << QByteArray(R"([{"instruments": [{"symbole": "A"}]}])") << aucun << QString();
    QTest::addRow("texte à la racine") << QByteArray(R"("instruments")") << aucun << QString();
    QTest::addRow("vide") << QByteArray() << aucun << QString();
    QTest::addRow("blanc") << QByteArray(" \r\n\t ") << aucun << QString();
    QTest::addRow("profondeur maximum")
        << imbrique(profondeurJsonMaximum) << QStringList{u"A"_s} << QString();

    QTest::addRow("tronqué") << QByteArray(R"({"instruments": [{"symbole": "A"})") << aucun
                             << pasDuJson;
    QTest::addRow("deux valeurs") << QByteArray(R"({"instruments": []} {})") << aucun << pasDuJson;
    QTest::addRow("nombre hors limites")
        << QByteArray(R"({"instruments": [{"prix": 1e999}]})") << aucun << pasDuJson;
    QTest::addRow("NUL après la valeur") << QByteArray("{}\0{", 4) << aucun << pasDuJson;
    QTest::addRow("un niveau de trop") << imbrique(profondeurJsonMaximum + 1) << aucun << pasDuJson;
    QTest::addRow("mal encodé") << QByteArray("{\"instruments\": [{\"symbole\": \"\xC0\xAF\"}]}")
                                << aucun << phrase(Echec::malEncode);
    QTest::addRow("trop volumineux")
        << QByteArray(tailleReponseMaximum + 1, ' ') << aucun << phrase(Echec::tropVolumineux);
}

void TstMarche::commeLArbre()
{
    QFETCH(QByteArray, corps);
    const CorpsLu<QList<Instrument>> lu = lireMarche(corps);
    const CorpsLu<QList<Instrument>> attendu = parLArbre(corps);
    QTEST(lu.erreur, "erreur");
    QCOMPARE(lu.erreur, attendu.erreur);
    QCOMPARE(lu.valeur.has_value(), lu.erreur.isEmpty());
    if (!lu.valeur)
        return;
    QTEST(symboles(*lu.valeur), "symboles");
    // Every field, not only the symbols.
    QVERIFY(lu.valeur == attendu.valeur);
}

void TstMarche::lectureDuMarche()
{
    // Entries that are not objects, or that give no instrument, are dropped; the order stays.
    const auto lu = lireMarche(R"({"instruments": [
        {"symbole": "B"}, 7, {"nom": "sans symbole"}, "texte", {"id": "A"}, {"symbole": "C"}]})");
    QCOMPARE(symboles(lu.valeur.value()), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    QVERIFY(lireMarche(R"({})").valeur.value().isEmpty());
    QVERIFY(lireMarche(R"({"instruments": {"symbole": "A"}})").valeur.value().isEmpty());

    const auto complet = lireMarche(R"({"instruments": [{"symbole": " AIR ", "prix": "1.5e3",
        "variation": "n/a", "variation_pct": 2, "secteur": "Chimie"}]})");
    QVERIFY(complet.valeur ==
            QList<Instrument>{Instrument(QStringLiteral("AIR"), QStringLiteral("AIR"), 1500.0, 0.0,
                                         QStringLiteral("Chimie"))});
}

QTEST_GUILESS_MAIN(TstMarche)
#include "tst_marche.moc"
