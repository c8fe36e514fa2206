// The figures and texts that the connected espace derives from the server's answers: the
// dashboard read from the state answer, the variation and progress lines, the position and
// instrument rows, the card face, the colours by sign, each tab's choice of view and the profile's
// version rows.

#include "formatage.h"
#include "json.h"
#include "marche.h"
#include "modele_instruments.h"
#include "tableau_de_bord.h"
#include "textes_espace.h"
#include "vue_ouverture.h"

#include <limits>

#include <QSignalSpy>
#include <QTest>

using namespace orvalune;
using namespace Qt::StringLiterals;

namespace {

// Feeds the tests that hold their JSON as a plain C string. tableauDerive and position call
// Json::parse on their byte arrays directly, with the same result.
Json lire(const char *texte)
{
    return Json::parse(texte);
}

// "A:1 B:2.5": instruments by symbol and price.
QList<Instrument> instruments(const QString &description)
{
    // Symbol and name are set to the same text, and the two remaining fields stay absent, so two
    // lists built here can differ only by symbol, price, order or length. Those are the
    // differences the model tests play on.
    QList<Instrument> liste;
    // Skipping empty parts matters for the generated lists of actualisation_data, which end with a
    // space: without it the trailing piece would become an instrument with an empty symbol and
    // price 0.
    for (const QString &piece : description.split(u' ', Qt::SkipEmptyParts)) {
        const QString symbole = piece.section(u':', 0, 0);
        liste.append(Instrument(symbole, symbole, piece.section(u':', 1).toDouble(), std::nullopt,
                                std::nullopt));
    }
    return liste;
}

// Amounts carry the typographic minus U+2212, while the percentage lines expect the ASCII hyphen,
// as in "-1.23 %". The two must not be swapped in expected texts, since they look alike on screen.
const QString moins = QStringLiteral("\u2212");
// The narrow no-break space U+202F between groups of thousands. It is spelled as an escape because
// an ordinary space typed in its place would look right and fail the comparison.
const QString groupe = QStringLiteral("\u202F");

} // namespace

// Qt Test runs each slot once per row of the slot of the same name ending in _data, so the two
// names must stay paired. Several slots bear the name of the function they check; inside the class
// the bare name finds the slot, hence the orvalune:: prefix on those calls.
class TstTextesEspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableauSansBord();
    void tableauComplet();
    void tableauDerive_data();
    void tableauDerive();
    void fractionDuMillion_data();
    void fractionDuMillion();
    void ligneVariation_data();
    void ligneVariation();
    void position_data();
    void position();
    void piecesProfil_data();
    void piecesProfil();
    void lignesDuMarche_data();
    void lignesDuMarche();
    void nombreDeLignes();
    void actualisation_data();
    void actualisation();
    void actualisationDifferencePerimee();
    void carteAffichee_data();
    void carteAffichee();
    void sensDuResultat_data();
    void sensDuResultat();
    void choixDeVue_data();
    void choixDeVue();
    void versionsDuSite_data();
    void versionsDuSite();
};

// A missing dashboard, one of the wrong type and a null one must all read as the same empty
// dashboard: zero amounts, no bar, no positions. The last check shows that such a zero still
// formats as a normal amount.
void TstTextesEspace::tableauSansBord()
{
    for (const char *etat :
         {R"({"profil": {"id": "p1"}})", R"({"bord": "rien"})", R"({"bord": null})"}) {
        const TableauDeBord tableau = TableauDeBord::depuisEtat(lire(etat));
        QCOMPARE(tableau.capitaux(), 0.0);
        QCOMPARE(tableau.montantDuJour(), 0.0);
        QCOMPARE(tableau.resultatDepuisDebut(), 0.0);
        QCOMPARE(tableau.liquidites(), 0.0);
        QCOMPARE(tableau.valeurPositions(), 0.0);
        QVERIFY(!tableau.barreVisible());
        QVERIFY(tableau.positions().isEmpty());
        QCOMPARE(tableau.fraisPayes(), 0.0);
        QCOMPARE(tableau.impotsPayes(), 0.0);
        QCOMPARE(montant(QStringLiteral("EUR"), tableau.capitaux()), QStringLiteral("0,00 €"));
    }
}

void TstTextesEspace::tableauComplet()
{
    // The fixture mixes good and bad values on purpose. The starting capital is a number written
    // as text and is still read, while "abc" in the taxes counts as 0 and leaves the other fields
    // intact.
    const TableauDeBord tableau = TableauDeBord::depuisEtat(lire(R"({"bord": {
        "capitaux": 12500.5, "capital_depart": "10000", "du_jour": 0.012,
        "performance_relative": 0.25005, "liquidites": 2500.5, "valeur_positions": 10000,
        "capital_max": 1000000, "frais_payes": 12.4, "impots_payes": "abc",
        "positions": [{"symbole": "AIR", "nom": "Airvane", "quantite": 2}, 3, "x",
                      {"symbole": "LUM"}]}})"));
    QCOMPARE(tableau.capitaux(), 12500.5);
    // Derived from two fields: 12500.5 less the starting 10000 gives 2500.5. The cash happens to
    // be the same figure, so this check and the one on the cash do not tell the two apart if they
    // are ever swapped.
    QCOMPARE(tableau.resultatDepuisDebut(), 2500.5);
    // The day's change arrives as a fraction of the capital, so the amount is their product, here
    // about 150.01. The expectation repeats the product to keep clear of a rounded literal.
    QCOMPARE(tableau.montantDuJour(), 0.012 * 12500.5);
    QCOMPARE(tableau.performanceRelative(), 0.25005);
    QCOMPARE(tableau.liquidites(), 2500.5);
    QCOMPARE(tableau.valeurPositions(), 10000.0);
    QVERIFY(tableau.barreVisible());
    QCOMPARE(tableau.fraisPayes(), 12.4);
    QCOMPARE(tableau.impotsPayes(), 0.0);
    // Entries that are not objects are skipped; the others keep their order.
    QCOMPARE(tableau.positions().size(), 2);
    // The title is the name when there is one; the next entry has only a symbol and falls back to
    // it.
    QCOMPARE(tableau.positions().at(0).titre(), QStringLiteral("Airvane"));
    QCOMPARE(tableau.positions().at(1).titre(), QStringLiteral("LUM"));
}

// Each row gives a dashboard and the three texts drawn from it: the day's amount, the day's
// percentage and the result since the start, the amounts being written in the row's currency.
void TstTextesEspace::tableauDerive_data()
{
    QTest::addColumn<QByteArray>("bord");
    QTest::addColumn<QString>("devise");
    QTest::addColumn<QString>("jour");
    QTest::addColumn<QString>("ligneJour");
    QTest::addColumn<QString>("depuisDebut");

    // -0.0123 of 10000 is a loss of 123, written with the typographic minus in the amount and the
    // hyphen in the percentage. Capital equal to the starting capital gives a plain zero without a
    // sign.
    QTest::addRow("perte du jour") << QByteArray(R"({"capitaux": 10000, "du_jour": -0.0123,
        "capital_depart": 10000})") << QStringLiteral("EUR")
                                   << moins + QStringLiteral("123,00 €")
                                   << QStringLiteral("-1.23 %") << QStringLiteral("0,00 €");
    // A day at zero still gets a plus sign in the percentage line but none in the amount. The
    // result is 10000 less 12000, so -2000, which also exercises the thousands separator after a
    // minus.
    QTest::addRow("jour nul") << QByteArray(R"({"capitaux": 10000, "du_jour": 0,
        "capital_depart": 12000})")
                              << QStringLiteral("EUR") << QStringLiteral("0,00 €")
                              << QStringLiteral("+0.00 %")
                              << moins + QStringLiteral("2") + groupe + QStringLiteral("000,00 €");
    // 0.001 of 1500000 is 1500 and the result is 500000. The XAF currency is written as FCFA and
    // without decimals, unlike the euro rows.
    QTest::addRow("francs CFA") << QByteArray(R"({"capitaux": 1500000, "du_jour": 0.001,
        "capital_depart": 1000000})")
                                << QStringLiteral("XAF")
                                << QStringLiteral("1") + groupe + QStringLiteral("500 FCFA")
                                << QStringLiteral("+0.10 %")
                                << QStringLiteral("500") + groupe + QStringLiteral("000 FCFA");
}

void TstTextesEspace::tableauDerive()
{
    QFETCH(QByteArray, bord);
    QFETCH(QString, devise);
    // The row holds only the inner object, so it is wrapped under "bord" to pass through the same
    // entry point as a whole state answer.
    Json etat = Json::object();
    etat["bord"] = Json::parse(bord.constData());
    const TableauDeBord tableau = TableauDeBord::depuisEtat(etat);
    QTEST(montant(devise, tableau.montantDuJour()), "jour");
    QTEST(orvalune::ligneVariation(tableau.duJour()), "ligneJour");
    QTEST(montant(devise, tableau.resultatDepuisDebut()), "depuisDebut");
}

// The fraction is capital over target, kept between 0 and 1: 375600 of 1000000 gives 0.3756, shown
// as 37.6 %, while 1500000 stops at 1 and -500 at 0. A target of zero or less gives 0, which also
// avoids dividing by zero.
void TstTextesEspace::fractionDuMillion_data()
{
    QTest::addColumn<double>("capitaux");
    QTest::addColumn<double>("capitalMax");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("texte");

    QTest::addRow("en chemin") << 375600.0 << 1000000.0 << 0.3756 << QStringLiteral("37.6 %");
    QTest::addRow("au-delà du but") << 1500000.0 << 1000000.0 << 1.0 << QStringLiteral("100.0 %");
    QTest::addRow("capitaux négatifs") << -500.0 << 1000000.0 << 0.0 << QStringLiteral("0.0 %");
    QTest::addRow("sans but") << 5000.0 << 0.0 << 0.0 << QStringLiteral("0.0 %");
    QTest::addRow("but négatif") << 5000.0 << -10.0 << 0.0 << QStringLiteral("0.0 %");
}

void TstTextesEspace::fractionDuMillion()
{
    QFETCH(double, capitaux);
    QFETCH(double, capitalMax);
    QFETCH(double, fraction);
    const double calculee = orvalune::fractionDuMillion(capitaux, capitalMax);
    QCOMPARE(calculee, fraction);
    QTEST(texteFractionDuMillion(calculee), "texte");

    // The same figures go through the state answer as well, so that the dashboard's own fraction
    // cannot drift from the free function.
    Json etat;
    etat["bord"] = {{"capitaux", capitaux}, {"capital_max", capitalMax}};
    const TableauDeBord tableau = TableauDeBord::depuisEtat(etat);
    QCOMPARE(tableau.fractionDuMillion(), fraction);
    // The bar depends on the target alone: with negative capital and a real target it is shown,
    // empty, whereas without a positive target it is hidden.
    QCOMPARE(tableau.barreVisible(), capitalMax > 0);
}

// One value goes through two readings: as a fraction, multiplied by 100, and as a figure already
// in percent. The dashboard's day uses the first and the market rows the second; 2.345 gives
// +234.50 % in one and +2.35 % in the other, so a mix-up is off by a factor of 100.
void TstTextesEspace::ligneVariation_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<QString>("pourcent");

    QTest::addRow("zéro") << 0.0 << QStringLiteral("+0.00 %") << QStringLiteral("+0.00 %");
    // Negative zero must not print as "-0.00 %"; both forms treat it as plain zero with a plus
    // sign.
    QTest::addRow("zéro négatif") << -0.0 << QStringLiteral("+0.00 %") << QStringLiteral("+0.00 %");
    QTest::addRow("hausse") << 0.0235 << QStringLiteral("+2.35 %") << QStringLiteral("+0.02 %");
    QTest::addRow("baisse") << -0.0123 << QStringLiteral("-1.23 %") << QStringLiteral("-0.01 %");
    QTest::addRow("pourcentage du marché")
        << 2.345 << QStringLiteral("+234.50 %") << QStringLiteral("+2.35 %");
}

void TstTextesEspace::ligneVariation()
{
    QFETCH(double, valeur);
    QTEST(orvalune::ligneVariation(valeur), "fraction");
    QTEST(ligneVariationPourcent(valeur), "pourcent");
}

void TstTextesEspace::position_data()
{
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<double>("valeur");
    // An invalid variant stands for a gain that is absent, which differs from a gain of 0: the
    // first row expects a value equal to zero, the second no value at all.
    QTest::addColumn<QVariant>("plusValue");

    const QVariant aucune;
    QTest::addRow("une part") << QByteArray(R"({"symbole": "AIR", "nom": "Airvane",
        "quantite": 1, "valeur": 120.5, "plus_value_latente": 0})")
                              << QStringLiteral("Airvane") << QStringLiteral("AIR · 1 part")
                              << 120.5 << QVariant(0.0);
    // Whole quantities print bare and others with two decimals. The plural follows the size and
    // not the sign: 1.5 and -2 take "parts", while 0, 0.5 and 1 take "part".
    QTest::addRow("fraction de part")
        << QByteArray(R"({"symbole": "AIR", "quantite": 1.5})") << QStringLiteral("AIR")
        << QStringLiteral("AIR · 1.50 parts") << 0.0 << aucune;
    QTest::addRow("aucune part") << QByteArray(R"({"symbole": "AIR", "quantite": 0})")
                                 << QStringLiteral("AIR") << QStringLiteral("AIR · 0 part") << 0.0
                                 << aucune;
    QTest::addRow("vente à découvert")
        << QByteArray(R"({"symbole": "AIR", "quantite": -2})") << QStringLiteral("AIR")
        << QStringLiteral("AIR · -2 parts") << 0.0 << aucune;
    QTest::addRow("demi-part") << QByteArray(R"({"symbole": "AIR", "quantite": 0.5})")
                               << QStringLiteral("AIR") << QStringLiteral("AIR · 0.50 part") << 0.0
                               << aucune;
    // A null quantity or value counts as missing, so the alternative keys are read in their place:
    // 3 shares and a value of 30.
    QTest::addRow("quantité nulle, totale prise")
        << QByteArray(R"({"symbole": "AIR",
        "quantite": null, "quantite_totale": 3, "valeur": null, "valeur_position": 30})")
        << QStringLiteral("AIR") << QStringLiteral("AIR · 3 parts") << 30.0 << aucune;
    QTest::addRow("sans quantité") << QByteArray(R"({"symbole": "AIR"})") << QStringLiteral("AIR")
                                   << QStringLiteral("AIR · 0 part") << 0.0 << aucune;
    // A quantity that is present but unreadable counts as 0 and does not fall back to the total.
    // Only a missing or null one does, so the two cases must stay distinct in the reader.
    QTest::addRow("quantité illisible, totale ignorée")
        << QByteArray(R"({"symbole": "AIR",
        "quantite": "n/a", "quantite_totale": 3})")
        << QStringLiteral("AIR") << QStringLiteral("AIR · 0 part") << 0.0 << aucune;
    // A symbol made only of spaces counts as empty. With no name either, the dash stands in for
    // both the title and the start of the detail line.
    QTest::addRow("ni symbole ni nom") << QByteArray(R"({"symbole": " ", "quantite": 2,
        "plus_value_latente": -4.5})") << QStringLiteral("—")
                                       << QStringLiteral("— · 2 parts") << 0.0 << QVariant(-4.5);
    QTest::addRow("plus-value nulle au sens JSON")
        << QByteArray(R"({"symbole": "AIR",
        "nom": "", "quantite": 2, "plus_value_latente": null})")
        << QStringLiteral("AIR") << QStringLiteral("AIR · 2 parts") << 0.0 << aucune;
}

void TstTextesEspace::position()
{
    QFETCH(QByteArray, position);
    QFETCH(QVariant, plusValue);
    const PositionAffichee lue = PositionAffichee::depuisJson(Json::parse(position.constData()));
    QTEST(lue.titre(), "titre");
    QTEST(lue.detail(), "detail");
    QTEST(lue.valeur(), "valeur");
    // Presence is compared first, and a mismatch ends the test there, so the dereference below is
    // reached only when the gain really exists.
    QCOMPARE(lue.plusValueLatente().has_value(), plusValue.isValid());
    if (plusValue.isValid())
        QCOMPARE(*lue.plusValueLatente(), plusValue.toDouble());
}

// The pieces present are joined by " · " in the order age, role, offer. Absent ones leave no stray
// separator, and with none at all the text is empty.
void TstTextesEspace::piecesProfil_data()
{
    QTest::addColumn<QVariant>("age");
    QTest::addColumn<QVariant>("role");
    QTest::addColumn<QVariant>("offre");
    QTest::addColumn<QString>("texte");

    const QVariant rien;
    QTest::addRow("âge et rôle") << QVariant(12) << QVariant(QStringLiteral("enfant")) << rien
                                 << QStringLiteral("12 ans · enfant");
    QTest::addRow("tout") << QVariant(41) << QVariant(QStringLiteral("parent"))
                          << QVariant(QStringLiteral("Famille"))
                          << QStringLiteral("41 ans · parent · Famille");
    QTest::addRow("offre seule") << rien << rien << QVariant(QStringLiteral("Famille"))
                                 << QStringLiteral("Famille");
    QTest::addRow("rien") << rien << rien << rien << QString();
}

void TstTextesEspace::piecesProfil()
{
    QFETCH(QVariant, age);
    QFETCH(QVariant, role);
    QFETCH(QVariant, offre);
    // Turns an invalid variant into an absent text, so that a missing role stays different from an
    // empty one.
    const auto texteDe = [](const QVariant &valeur) {
        return valeur.isValid() ? std::optional(valeur.toString()) : std::nullopt;
    };
    const std::optional<qint64> annees =
        age.isValid() ? std::optional(age.toLongLong()) : std::nullopt;
    QTEST(orvalune::piecesProfil(annees, texteDe(role), texteDe(offre)), "texte");
}

void TstTextesEspace::lignesDuMarche_data()
{
    QTest::addColumn<QByteArray>("instrument");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("prix");
    QTest::addColumn<bool>("aVariation");
    QTest::addColumn<QString>("variation");
    QTest::addColumn<int>("sens");

    // A variation of zero has direction 0, apart from a rise, which is 1. This differs from
    // sensDuResultat, where zero and a rise both give Gain.
    QTest::addRow("stable") << QByteArray(R"({"symbole": "AIR", "secteur": "Transport",
        "prix": 12, "variation": 0})")
                            << QStringLiteral("AIR · Transport") << QStringLiteral("12.00") << true
                            << QStringLiteral("+0.00 %") << 0;
    QTest::addRow("hausse en pourcent") << QByteArray(R"({"symbole": "AIR", "prix": 1234.5,
        "variation": 2.345})") << QStringLiteral("AIR")
                                        << QStringLiteral("1234.50") << true
                                        << QStringLiteral("+2.35 %") << 1;
    // 0.125 lies exactly halfway between two prices of two decimals and is expected to round up to
    // 0.13.
    QTest::addRow("baisse") << QByteArray(R"({"symbole": "AIR", "prix": 0.125,
        "variation": -1.234})")
                            << QStringLiteral("AIR") << QStringLiteral("0.13") << true
                            << QStringLiteral("-1.23 %") << -1;
    // Without a variation the direction is 0 as well, so the flag is what tells a missing
    // variation from a stable price.
    QTest::addRow("sans variation")
        << QByteArray(R"({"symbole": "AIR", "prix": 3})") << QStringLiteral("AIR")
        << QStringLiteral("3.00") << false << QString() << 0;
}

void TstTextesEspace::lignesDuMarche()
{
    QFETCH(QByteArray, instrument);
    ModeleInstruments modele;
    // The row passes through the market reader before it reaches the model, so the test covers
    // both steps. value() throws if the reader gave no result, which stops the test before it
    // reads a row.
    modele.remplacer(lireMarche("{\"instruments\": [" + instrument + "]}").valeur.value());
    QCOMPARE(modele.rowCount(), 1);
    const QModelIndex ligne = modele.index(0);
    // None of the fixtures has a name, so the name shown is the symbol.
    QCOMPARE(ligne.data(ModeleInstruments::RoleNom).toString(), QStringLiteral("AIR"));
    QTEST(ligne.data(ModeleInstruments::RoleDetail).toString(), "detail");
    QTEST(ligne.data(ModeleInstruments::RolePrix).toString(), "prix");
    QTEST(ligne.data(ModeleInstruments::RoleAVariation).toBool(), "aVariation");
    QTEST(ligne.data(ModeleInstruments::RoleVariation).toString(), "variation");
    QTEST(ligne.data(ModeleInstruments::RoleSens).toInt(), "sens");
}

// The count must be announced once per replacement that changes it, going from 0 to 3 and then
// back to 0. The spy keeps its total, hence 1 and then 2.
void TstTextesEspace::nombreDeLignes()
{
    ModeleInstruments modele;
    QSignalSpy nombre(&modele, &ModeleInstruments::countChanged);
    modele.remplacer(instruments(QStringLiteral("B:1 A:2 C:3")));
    QCOMPARE(modele.property("count").toInt(), 3);
    QCOMPARE(nombre.size(), 1);
    modele.remplacer({});
    QCOMPARE(modele.property("count").toInt(), 0);
    QCOMPARE(nombre.size(), 2);
}

void TstTextesEspace::actualisation_data()
{
    QTest::addColumn<QString>("avant");
    QTest::addColumn<QString>("apres");
    // Rows replaced in place, as runs "first-last"; empty when the model was reset.
    QTest::addColumn<QStringList>("changees");
    QTest::addColumn<bool>("reinitialise");

    // Neighbouring changed rows are announced together: B and C form the run 1-2, the unchanged D
    // splits it off, and E stands alone as 4-4.
    QTest::addRow("prix changés") << u"A:1 B:2 C:3 D:4 E:5"_s << u"A:1 B:9 C:9 D:4 E:8"_s
                                  << QStringList{u"1-2"_s, u"4-4"_s} << false;
    QTest::addRow("tout changé") << u"A:1 B:2 C:3"_s << u"A:7 B:8 C:9"_s << QStringList{u"0-2"_s}
                                 << false;
    // An identical list must raise neither signal, or the views would redraw for nothing.
    QTest::addRow("rien de changé") << u"A:1 B:2"_s << u"A:1 B:2"_s << QStringList() << false;
    // One row in two moves: past the bound on runs, one run from the first change to the last.
    QString avant;
    QString apres;
    // With a bound of 3, for instance, this makes 8 rows, of which rows 0, 2, 4 and 6 change: four
    // separate runs, one more than allowed. The expected run then goes from 0 to 6, twice the
    // bound, as the last row is odd and keeps its price.
    for (int i = 0; i < 2 * (ModeleInstruments::plagesMaximum + 1); ++i) {
        avant += u"S%1:1 "_s.arg(i);
        apres += u"S%1:%2 "_s.arg(i).arg(i % 2 ? 1 : 2);
    }
    QTest::addRow("changements épars")
        << avant << apres << QStringList{u"0-%1"_s.arg(2 * ModeleInstruments::plagesMaximum)}
        << false;
    // Rows are updated in place only when both lists hold the same symbols in the same order.
    // Another order, symbol or length resets the model, and no change of rows is announced
    // besides.
    QTest::addRow("autre ordre") << u"A:1 B:2"_s << u"B:2 A:1"_s << QStringList() << true;
    QTest::addRow("autre symbole") << u"A:1 B:2"_s << u"A:1 C:2"_s << QStringList() << true;
    QTest::addRow("un de plus") << u"A:1 B:2"_s << u"A:1 B:2 C:3"_s << QStringList() << true;
    QTest::addRow("un de moins") << u"A:1 B:2"_s << u"A:1"_s << QStringList() << true;
}

void TstTextesEspace::actualisation()
{
    QFETCH(QString, avant);
    QFETCH(QString, apres);
    // At once, or with the difference worked out beforehand (as a worker does for a large list).
    for (const bool differenceDonnee : {false, true}) {
        ModeleInstruments modele;
        modele.remplacer(instruments(avant));
        // The spies start after the first fill, whose own signals would otherwise be counted with
        // those of the refresh.
        QSignalSpy reinitialisations(&modele, &ModeleInstruments::modelReset);
        QSignalSpy changements(&modele, &ModeleInstruments::dataChanged);
        if (differenceDonnee) {
            const auto difference =
                ModeleInstruments::comparer(modele.instruments(), instruments(apres));
            // The version passed is that of the list the difference was computed from. It still
            // matches here, so this path must give exactly the signals of the direct replacement.
            modele.remplacer(instruments(apres), difference, modele.version());
        } else {
            modele.remplacer(instruments(apres));
        }

        QStringList changees;
        for (const QList<QVariant> &signal : std::as_const(changements)) {
            // The first two arguments of dataChanged are the first and last index of the run, both
            // included, so a single row reads as "4-4".
            changees.append(QStringLiteral("%1-%2")
                                .arg(signal.at(0).toModelIndex().row())
                                .arg(signal.at(1).toModelIndex().row()));
        }
        QTEST(changees, "changees");
        QTEST(!reinitialisations.isEmpty(), "reinitialise");
        QVERIFY(modele.instruments() == instruments(apres));
        // Reads the last row through the model, as a view would, and not from the list. No row of
        // the table leads to an empty list, so the last index always exists.
        QCOMPARE(modele.index(modele.rowCount() - 1).data(ModeleInstruments::RolePrix).toString(),
                 QString::number(instruments(apres).constLast().prix(), 'f', 2));
    }
}

// A difference worked out against a list that another load has replaced since is not trusted.
void TstTextesEspace::actualisationDifferencePerimee()
{
    ModeleInstruments modele;
    modele.remplacer(instruments(u"A:1 B:2"_s));
    // Taken before the list is replaced again below; that replacement changes the version, which
    // is how the model can tell that the difference is out of date.
    const quint64 version = modele.version();
    const auto difference =
        ModeleInstruments::comparer(modele.instruments(), instruments(u"A:1 B:9"_s));
    modele.remplacer(instruments(u"X:1 Y:2"_s));

    QSignalSpy reinitialisations(&modele, &ModeleInstruments::modelReset);
    QSignalSpy changements(&modele, &ModeleInstruments::dataChanged);
    modele.remplacer(instruments(u"A:1 B:9"_s), difference, version);
    // The old difference says that only the second row changed. Applied to X and Y it would leave
    // the first row on screen as X, so the model has to compare again and, finding other symbols,
    // resets.
    QCOMPARE(reinitialisations.size(), 1);
    QCOMPARE(changements.size(), 0);
    QVERIFY(modele.instruments() == instruments(u"A:1 B:9"_s));
}

void TstTextesEspace::carteAffichee_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("titulaire");

    QTest::addRow("complète")
        << QByteArray(
               R"({"carte": {"numero_masque": "**** **** **** 4821", "titulaire": "camille martin"}})")
        << QStringLiteral("**** **** **** 4821") << QStringLiteral("CAMILLE MARTIN");
    // Absent fields get placeholders at display time: a row of dots for the number and a dash for
    // the holder. A holder made only of spaces is treated as absent too.
    QTest::addRow("sans champs") << QByteArray(R"({"carte": {}})")
                                 << QStringLiteral("•••• •••• •••• ••••") << QStringLiteral("—");
    QTest::addRow("titulaire blanc")
        << QByteArray(R"({"carte": {"titulaire": "  "}})") << QStringLiteral("•••• •••• •••• ••••")
        << QStringLiteral("—");
    // Upper case turns "ß" into "SS", so the text grows by one letter. A conversion done character
    // by character would fail this row.
    QTest::addRow("majuscules complètes")
        << QByteArray(R"({"carte": {"titulaire": "straße"}})")
        << QStringLiteral("•••• •••• •••• ••••") << QStringLiteral("STRASSE");
}

void TstTextesEspace::carteAffichee()
{
    QFETCH(QByteArray, reponse);
    const CarteBancaire carte = CarteBancaire::depuisReponse(lire(reponse.constData()));
    QTEST(numeroCarteAffiche(carte.numeroMasque()), "numero");
    QTEST(titulaireAffiche(carte.titulaire()), "titulaire");
}

void TstTextesEspace::sensDuResultat_data()
{
    QTest::addColumn<bool>("avecValeur");
    QTest::addColumn<double>("valeur");
    QTest::addColumn<Affichage::Sens>("sens");

    // The value column is ignored when the flag is false; only a missing value is neutral.
    QTest::addRow("sans valeur") << false << 0.0 << Affichage::Sens::Neutre;
    QTest::addRow("zéro") << true << 0.0 << Affichage::Sens::Gain;
    QTest::addRow("zéro négatif") << true << -0.0 << Affichage::Sens::Gain;
    QTest::addRow("hausse") << true << 0.012 << Affichage::Sens::Gain;
    QTest::addRow("baisse") << true << -0.0123 << Affichage::Sens::Perte;
    // NaN compares false with everything, so it ends as a loss when the test is "zero or more is a
    // gain". Turning that test round to "below zero is a loss" would give Gain and fail this row.
    QTest::addRow("NaN") << true << std::numeric_limits<double>::quiet_NaN()
                         << Affichage::Sens::Perte;
}

void TstTextesEspace::sensDuResultat()
{
    QFETCH(bool, avecValeur);
    QFETCH(double, valeur);
    QTEST(orvalune::sensDuResultat(avecValeur ? std::optional(valeur) : std::nullopt), "sens");
}

// Waiting is shown only while loading with no answer yet. Once an answer is there, the choice
// depends on its content alone, so a reload never brings the waiting view back over data or over
// an empty market.
void TstTextesEspace::choixDeVue_data()
{
    QTest::addColumn<bool>("chargement");
    QTest::addColumn<bool>("reponseRecue");
    QTest::addColumn<bool>("aDuContenu");
    QTest::addColumn<Affichage::Vue>("vue");

    using Vue = Affichage::Vue;
    QTest::addRow("premier chargement") << true << false << false << Vue::Attente;
    QTest::addRow("échec") << false << false << false << Vue::Vide;
    QTest::addRow("réponse") << false << true << true << Vue::Contenu;
    QTest::addRow("rechargement: la réponse reste") << true << true << true << Vue::Contenu;
    QTest::addRow("marché sans instruments") << false << true << false << Vue::Vide;
    QTest::addRow("marché sans instruments, rechargement") << true << true << false << Vue::Vide;
}

void TstTextesEspace::choixDeVue()
{
    QFETCH(bool, chargement);
    QFETCH(bool, reponseRecue);
    QFETCH(bool, aDuContenu);
    QTEST(choisirVue(chargement, reponseRecue, aDuContenu), "vue");
}

void TstTextesEspace::versionsDuSite_data()
{
    QTest::addColumn<QByteArray>("politique");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("versionServie");
    QTest::addColumn<QString>("numeroSite");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("motif");
    QTest::addColumn<bool>("impose");

    // An empty policy: no decision at all (a failed version check); an empty text: none.
    QTest::addRow("sans vérification") << QByteArray() << QString() << QStringLiteral("inconnue")
                                       << QString() << QString() << QString() << false;
    // The served version comes from the reference and the site number from the policy's "version",
    // two separate sources that merely agree here. The nature "aucune" gives no notice.
    QTest::addRow("à jour, sans motif")
        << QByteArray(R"({"version": "4.0.1", "mise_a_jour": {"nature": "aucune"}})")
        << QStringLiteral("4.0.1") << QStringLiteral("4.0.1") << QStringLiteral("4.0.1")
        << QString() << QString() << false;
    // With no reference the served version is unknown even though the policy names 4.1.0. The
    // update is offered and not imposed.
    QTest::addRow("proposée") << QByteArray(
                                     R"({"version": "4.1.0", "mise_a_jour": {"nature": "fonction",
                          "motif": "Nouvel écran"}})")
                              << QString() << QStringLiteral("inconnue") << QStringLiteral("4.1.0")
                              << QStringLiteral("Mise à jour disponible")
                              << QStringLiteral("Nouvel écran") << false;
    // The security minimum 9.0.0 is above the 4.0.1 the decision is made for, so the notice is
    // imposed. There is no "version" in the policy, hence no site number.
    QTest::addRow("imposée") << QByteArray(R"({"version_minimale_securite": "9.0.0",
                          "version_minimale_securite_motif": {"motif": "Faille"}})")
                             << QStringLiteral("9.0.0") << QStringLiteral("9.0.0") << QString()
                             << QStringLiteral("Mise à jour nécessaire") << QStringLiteral("Faille")
                             << true;
}

void TstTextesEspace::versionsDuSite()
{
    QFETCH(QByteArray, politique);
    QFETCH(QString, reference);
    QFETCH(QString, numeroSite);
    QFETCH(QString, motif);

    // Stays absent for the empty policy, which differs from a decision that finds nothing to do:
    // the first has no site number, the second has one.
    std::optional<DecisionMiseAJour> decision;
    if (!politique.isEmpty())
        decision = deciderMiseAJour(lire(politique.constData()), QStringLiteral("4.0.1"));
    // Starts from the initial opening state and replaces only the two fields the version rows
    // need.
    const EtatPartage etat = EtatOuverture::initial()->copier(
        {.miseAJour = decision,
         .referenceServie = reference.isEmpty() ? std::nullopt : std::optional(reference)});

    const VersionsDuSite versions = VersionsDuSite::depuisOuverture(etat.get());
    QTEST(versions.versionServie, "versionServie");
    QCOMPARE(versions.aUnNumeroSite, !numeroSite.isEmpty());
    QCOMPARE(versions.numeroSite, numeroSite);
    // The presence of a notice is deduced from the expected reason, which works because each row
    // with a notice also has a reason. A row with a title but no reason would need its own column.
    QCOMPARE(versions.aUnAvis, !motif.isEmpty());
    QTEST(versions.titreAvis, "titre");
    QCOMPARE(versions.motifAvis, motif);
    QTEST(versions.avisImpose, "impose");
    // No opening state at all reads as a failed version check.
    QCOMPARE(VersionsDuSite::depuisOuverture(nullptr).versionServie, QStringLiteral("inconnue"));
}

// Runs with a QCoreApplication, so no display is needed; the models and texts are checked without
// creating a window.
QTEST_GUILESS_MAIN(TstTextesEspace)
#include "tst_textes_espace.moc"
