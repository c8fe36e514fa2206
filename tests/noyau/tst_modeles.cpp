#include "json.h"
#include "modeles.h"
#include "tableau_de_bord.h"
#include "texte_serveur.h"

#include <QMetaProperty>
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;
using orvalune::Json;

namespace {

constexpr qint64 entierMax = std::numeric_limits<qint64>::max();
constexpr qint64 entierMin = std::numeric_limits<qint64>::min();

Json lireJson(const QByteArray &source)
{
    return Json::parse(source.toStdString());
}

QVariant enVariant(const std::optional<QString> &valeur)
{
    return valeur ? QVariant(*valeur) : QVariant();
}

// What QML sees of a gadget's property.
template <typename Gadget>
QVariant proprieteQml(const Gadget &gadget, const char *nom)
{
    const QMetaObject &meta = Gadget::staticMetaObject;
    const int indice = meta.indexOfProperty(nom);
    if (indice < 0)
        return u"<propriété absente>"_s;
    return meta.property(indice).readOnGadget(&gadget);
}

} // namespace

class TstModeles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texte_data();
    void texte();
    void texteDecimalRelitLaMemeValeur();
    void texteDUtf8Casse();
    void nombresNonFinisConstruitsEnMemoire();
    void entier_data();
    void entier();
    void decimal_data();
    void decimal();
    void booleen_data();
    void booleen();
    void carteDe();
    void listeDeCartes();
    void initialeDe_data();
    void initialeDe();
    void champ();

    void typeDeCompte_data();
    void typeDeCompte();
    void espace_data();
    void espace();
    void espaceAbsent_data();
    void espaceAbsent();
    void ouvertureEspace();
    void membre_data();
    void membre();
    void membreAbsent_data();
    void membreAbsent();
    void secondeLigne_data();
    void secondeLigne();
    void longueurCode_data();
    void longueurCode();
    void profil_data();
    void profil();
    void pouvoirs();
    void instrument_data();
    void instrument();
    void carteBancaire_data();
    void carteBancaire();
    void champsAbsentsNulsPourQml();
    void lectureDeLEtat();
    void textesAffichesBornes();
};

// ---- Readers --------------------------------------------------------------------------------

void TstModeles::texte_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QVariant>("attendu");

    QTest::addRow("null") << QByteArray("null") << QVariant();
    QTest::addRow("texte") << QByteArray(R"("Lou")") << QVariant(u"Lou"_s);
    QTest::addRow("texte vide") << QByteArray(R"("")") << QVariant();
    QTest::addRow("espaces seuls") << QByteArray(R"("   ")") << QVariant();
    QTest::addRow("blancs Unicode et BOM")
        << QByteArray(R"("\ufeff\u00a0\u3000 Lou\t\u202f\ufeff")") << QVariant(u"Lou"_s);
    QTest::addRow("BOM seul") << QByteArray(R"("\ufeff")") << QVariant();
    QTest::addRow("blancs intérieurs gardés")
        << QByteArray(R"(" Lou  Anne ")") << QVariant(u"Lou  Anne"_s);
    QTest::addRow("zéro") << QByteArray("0") << QVariant(u"0"_s);
    QTest::addRow("entier") << QByteArray("42") << QVariant(u"42"_s);
    QTest::addRow("entier négatif") << QByteArray("-42") << QVariant(u"-42"_s);
    QTest::addRow("non signé au-delà de 63 bits")
        << QByteArray("18446744073709551615") << QVariant(u"18446744073709551615"_s);
    QTest::addRow("faux") << QByteArray("false") << QVariant(u"false"_s);
    QTest::addRow("vrai") << QByteArray("true") << QVariant(u"true"_s);
    QTest::addRow("décimal entier") << QByteArray("12.0") << QVariant(u"12.0"_s);
    QTest::addRow("décimal") << QByteArray("12.5") << QVariant(u"12.5"_s);
    QTest::addRow("dixième") << QByteArray("0.1") << QVariant(u"0.1"_s);
    QTest::addRow("zéro négatif") << QByteArray("-0.0") << QVariant(u"-0.0"_s);
    QTest::addRow("petit décimal") << QByteArray("0.0001") << QVariant(u"0.0001"_s);
    QTest::addRow("très petit décimal") << QByteArray("1e-7") << QVariant(u"1e-7"_s);
    QTest::addRow("grand décimal") << QByteArray("1e300") << QVariant(u"1e+300"_s);
    QTest::addRow("dernier grand en clair")
        << QByteArray("100000000000000.0") << QVariant(u"100000000000000.0"_s);
    QTest::addRow("premier grand en exposant") << QByteArray("1e15") << QVariant(u"1e+15"_s);
    // Grisu2 writes -8.481620698703041e+18 for this one: one digit more than needed.
    QTest::addRow("chiffres les plus courts")
        << QByteArray("-8481620698703040000.0") << QVariant(u"-8.48162069870304e+18"_s);
    QTest::addRow("plus petit dénormalisé") << QByteArray("5e-324") << QVariant(u"5e-324"_s);
    QTest::addRow("liste") << QByteArray(R"([1, "a", null])") << QVariant(uR"([1,"a",null])"_s);
    // Answers decode into objects whose keys are sorted: the text form follows that order.
    QTest::addRow("objet, clés triées")
        << QByteArray(R"({"b": 1, "a": [true]})") << QVariant(uR"({"a":[true],"b":1})"_s);
    QTest::addRow("objet vide") << QByteArray("{}") << QVariant(u"{}"_s);
    QTest::addRow("liste vide") << QByteArray("[]") << QVariant(u"[]"_s);
}

void TstModeles::texte()
{
    QFETCH(QByteArray, source);
    QFETCH(QVariant, attendu);
    QCOMPARE(enVariant(orvalune::texte(lireJson(source))), attendu);
}

void TstModeles::texteDecimalRelitLaMemeValeur()
{
    // Any finite double, random bit patterns included, must read back bit for bit.
    std::mt19937_64 hasard(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = hasard();
        double valeur = 0;
        std::memcpy(&valeur, &bits, sizeof valeur);
        if (!std::isfinite(valeur))
            continue;
        const auto ecrit = orvalune::texte(Json(valeur));
        QVERIFY(ecrit.has_value());
        const double relu = orvalune::decimal(Json(ecrit->toStdString()));
        if (std::memcmp(&relu, &valeur, sizeof valeur) != 0)
            QFAIL(qPrintable(u"%1 relu %2"_s.arg(*ecrit).arg(relu, 0, 'g', 17)));
        if (!ecrit->contains(u'.') && !ecrit->contains(u'e'))
            QFAIL(qPrintable(u"%1 se lit comme un entier"_s.arg(*ecrit)));
    }
}

void TstModeles::texteDUtf8Casse()
{
    // Only a text built in memory can be broken UTF-8: it must neither throw nor vanish.
    const std::string casse("a\xff", 2);
    QCOMPARE(orvalune::texte(Json(casse)), u"a\uFFFD"_s);
    const auto liste = orvalune::texte(Json::array({casse}));
    QVERIFY(liste.has_value());
    QVERIFY(liste->startsWith(u"[\"a"_s));
}

void TstModeles::entier_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<qint64>("attendu");

    QTest::addRow("null") << QByteArray("null") << qint64(0);
    QTest::addRow("vrai") << QByteArray("true") << qint64(0);
    QTest::addRow("entier") << QByteArray("42") << qint64(42);
    QTest::addRow("entier négatif") << QByteArray("-42") << qint64(-42);
    QTest::addRow("minimum") << QByteArray("-9223372036854775808") << entierMin;
    QTest::addRow("non signé tenant") << QByteArray("9223372036854775807") << entierMax;
    QTest::addRow("non signé trop grand") << QByteArray("9223372036854775808") << entierMax;
    QTest::addRow("non signé maximal") << QByteArray("18446744073709551615") << entierMax;
    QTest::addRow("décimal tronqué") << QByteArray("12.9") << qint64(12);
    QTest::addRow("décimal négatif tronqué") << QByteArray("-12.9") << qint64(-12);
    QTest::addRow("décimal énorme") << QByteArray("1e300") << entierMax;
    QTest::addRow("décimal énorme négatif") << QByteArray("-1e300") << entierMin;
    QTest::addRow("décimal juste au-delà") << QByteArray("9.3e18") << entierMax;
    QTest::addRow("décimal -2^63") << QByteArray("-9223372036854775808.0") << entierMin;
    QTest::addRow("texte entouré de blancs") << QByteArray(R"(" 7 ")") << qint64(7);
    QTest::addRow("texte avec BOM et insécable") << QByteArray(R"("\ufeff7\u00a0")") << qint64(7);
    QTest::addRow("texte signé plus") << QByteArray(R"("+7")") << qint64(7);
    QTest::addRow("texte signé moins") << QByteArray(R"("-7")") << qint64(-7);
    QTest::addRow("texte à zéros de tête") << QByteArray(R"("007")") << qint64(7);
    QTest::addRow("hexadécimal") << QByteArray(R"("0x1F")") << qint64(31);
    QTest::addRow("hexadécimal majuscule négatif") << QByteArray(R"("-0X10")") << qint64(-16);
    QTest::addRow("hexadécimal signé plus") << QByteArray(R"(" +0xff ")") << qint64(255);
    QTest::addRow("hexadécimal maximal") << QByteArray(R"("0x7fffffffffffffff")") << entierMax;
    QTest::addRow("hexadécimal minimal") << QByteArray(R"("-0x8000000000000000")") << entierMin;
    QTest::addRow("texte maximal") << QByteArray(R"("9223372036854775807")") << entierMax;
    QTest::addRow("texte minimal") << QByteArray(R"("-9223372036854775808")") << entierMin;
    QTest::addRow("texte trop grand") << QByteArray(R"("9223372036854775808")") << qint64(0);
    QTest::addRow("texte trop petit") << QByteArray(R"("-9223372036854775809")") << qint64(0);
    QTest::addRow("hexadécimal trop grand") << QByteArray(R"("0x8000000000000000")") << qint64(0);
    QTest::addRow("texte décimal") << QByteArray(R"("12.5")") << qint64(0);
    QTest::addRow("texte décimal rond") << QByteArray(R"("12.0")") << qint64(0);
    QTest::addRow("texte en lettres") << QByteArray(R"("douze")") << qint64(0);
    QTest::addRow("texte vide") << QByteArray(R"("")") << qint64(0);
    QTest::addRow("préfixe seul") << QByteArray(R"("0x")") << qint64(0);
    QTest::addRow("signe seul") << QByteArray(R"("-")") << qint64(0);
    QTest::addRow("deux signes") << QByteArray(R"("+-5")") << qint64(0);
    QTest::addRow("signe après le préfixe") << QByteArray(R"("0x-5")") << qint64(0);
    QTest::addRow("blanc après le signe") << QByteArray(R"("- 5")") << qint64(0);
    QTest::addRow("blanc intérieur") << QByteArray(R"("1 000")") << qint64(0);
    QTest::addRow("chiffre arabe-indien") << QByteArray(R"("\u0663")") << qint64(0);
    QTest::addRow("liste") << QByteArray("[7]") << qint64(0);
    QTest::addRow("objet") << QByteArray(R"({"a": 7})") << qint64(0);
}

void TstModeles::entier()
{
    QFETCH(QByteArray, source);
    QFETCH(qint64, attendu);
    QCOMPARE(orvalune::entier(lireJson(source)), attendu);
}

void TstModeles::nombresNonFinisConstruitsEnMemoire()
{
    // The parser refuses them, but a value built in memory can hold them.
    const Json nan(std::nan(""));
    const Json infini(std::numeric_limits<double>::infinity());
    const Json moinsInfini(-std::numeric_limits<double>::infinity());

    // nlohmann's dump would write "null", which is not what the value holds.
    QCOMPARE(orvalune::texte(nan), u"NaN"_s);
    QCOMPARE(orvalune::texte(infini), u"Infinity"_s);
    QCOMPARE(orvalune::texte(moinsInfini), u"-Infinity"_s);

    // Casting them to an integer is undefined behaviour: they saturate instead.
    QCOMPARE(orvalune::entier(nan), qint64(0));
    QCOMPARE(orvalune::entier(infini), entierMax);
    QCOMPARE(orvalune::entier(moinsInfini), entierMin);

    // A price or a ceiling shown as "nan" or "inf" is worse than 0.
    QCOMPARE(orvalune::decimal(nan), 0.0);
    QCOMPARE(orvalune::decimal(infini), 0.0);
    QCOMPARE(orvalune::decimal(moinsInfini), 0.0);
}

void TstModeles::decimal_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<double>("attendu");

    QTest::addRow("null") << QByteArray("null") << 0.0;
    QTest::addRow("vrai") << QByteArray("true") << 0.0;
    QTest::addRow("entier") << QByteArray("3") << 3.0;
    QTest::addRow("non signé maximal")
        << QByteArray("18446744073709551615") << 18446744073709551615.0;
    QTest::addRow("décimal") << QByteArray("-2.5") << -2.5;
    QTest::addRow("texte entouré de blancs") << QByteArray(R"(" 3.5 ")") << 3.5;
    QTest::addRow("texte avec BOM") << QByteArray(R"("\ufeff3.5")") << 3.5;
    QTest::addRow("texte entier") << QByteArray(R"("12")") << 12.0;
    QTest::addRow("texte à exposant") << QByteArray(R"("1e3")") << 1000.0;
    QTest::addRow("texte à exposant négatif") << QByteArray(R"("-1.5E-2")") << -0.015;
    QTest::addRow("texte signé plus sans zéro") << QByteArray(R"("+.5")") << 0.5;
    QTest::addRow("texte à point final") << QByteArray(R"("5.")") << 5.0;
    QTest::addRow("virgule") << QByteArray(R"("12,5")") << 0.0;
    QTest::addRow("nan") << QByteArray(R"("nan")") << 0.0;
    QTest::addRow("NaN") << QByteArray(R"("NaN")") << 0.0;
    QTest::addRow("inf") << QByteArray(R"("inf")") << 0.0;
    QTest::addRow("-Infinity") << QByteArray(R"("-Infinity")") << 0.0;
    QTest::addRow("au-delà des doubles") << QByteArray(R"("1e400")") << 0.0;
    QTest::addRow("sous les doubles") << QByteArray(R"("1e-400")") << 0.0;
    QTest::addRow("exposant sans chiffre") << QByteArray(R"("1e")") << 0.0;
    QTest::addRow("hexadécimal") << QByteArray(R"("0x10")") << 0.0;
    QTest::addRow("deux points") << QByteArray(R"("1.2.3")") << 0.0;
    QTest::addRow("deux signes") << QByteArray(R"("+-1")") << 0.0;
    QTest::addRow("point seul") << QByteArray(R"(".")") << 0.0;
    QTest::addRow("texte vide") << QByteArray(R"("")") << 0.0;
    QTest::addRow("texte en lettres") << QByteArray(R"("abc")") << 0.0;
    QTest::addRow("chiffre arabe-indien") << QByteArray(R"("\u0663")") << 0.0;
    QTest::addRow("liste") << QByteArray("[1.5]") << 0.0;
}

void TstModeles::decimal()
{
    QFETCH(QByteArray, source);
    QFETCH(double, attendu);
    const double lu = orvalune::decimal(lireJson(source));
    QVERIFY2(lu == attendu, qPrintable(QString::number(lu, 'g', 17)));
    QVERIFY(!std::signbit(lu) || std::signbit(attendu));
}

void TstModeles::booleen_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("attendu");

    QTest::addRow("vrai") << QByteArray("true") << true;
    QTest::addRow("un") << QByteArray("1") << true;
    QTest::addRow("un décimal") << QByteArray("1.0") << true;
    QTest::addRow("texte 1") << QByteArray(R"("1")") << true;
    QTest::addRow("texte true") << QByteArray(R"("true")") << true;
    QTest::addRow("faux") << QByteArray("false") << false;
    QTest::addRow("null") << QByteArray("null") << false;
    QTest::addRow("zéro") << QByteArray("0") << false;
    QTest::addRow("deux") << QByteArray("2") << false;
    QTest::addRow("moins un") << QByteArray("-1") << false;
    QTest::addRow("un et demi") << QByteArray("1.5") << false;
    QTest::addRow("texte True") << QByteArray(R"("True")") << false;
    QTest::addRow("texte TRUE") << QByteArray(R"("TRUE")") << false;
    QTest::addRow("texte true précédé d'un blanc") << QByteArray(R"(" true")") << false;
    QTest::addRow("texte 1 suivi d'un blanc") << QByteArray(R"("1 ")") << false;
    QTest::addRow("texte oui") << QByteArray(R"("oui")") << false;
    QTest::addRow("texte 0") << QByteArray(R"("0")") << false;
    QTest::addRow("liste") << QByteArray("[true]") << false;
    QTest::addRow("objet") << QByteArray("{}") << false;
}

void TstModeles::booleen()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, attendu);
    QCOMPARE(orvalune::booleen(lireJson(source)), attendu);
}

void TstModeles::carteDe()
{
    const Json objet = lireJson(R"({"b": 1, "a": {"x": null}, "c": [2]})");
    const Json &carte = orvalune::carteDe(objet);
    // The object itself, not a copy of it.
    QCOMPARE(&carte, &objet);
    QCOMPARE(QString::fromStdString(carte.dump()), uR"({"a":{"x":null},"b":1,"c":[2]})"_s);

    for (const char *autre : {"null", "[]", "[{}]", R"("{}")", "3", "true"}) {
        const Json vide = orvalune::carteDe(lireJson(autre));
        QVERIFY2(vide.is_object() && vide.empty(), autre);
    }
}

void TstModeles::listeDeCartes()
{
    const Json liste = lireJson(R"([1, {"a": 1}, "x", null, [{"c": 3}], {"b": 2, "a": 0}])");
    const auto cartes = orvalune::listeDeCartes(liste);
    QCOMPARE(cartes.size(), 2);
    QCOMPARE(QString::fromStdString(cartes.at(0).get().dump()), uR"({"a":1})"_s);
    QCOMPARE(QString::fromStdString(cartes.at(1).get().dump()), uR"({"a":0,"b":2})"_s);
    // References into the list, not copies.
    QCOMPARE(&cartes.at(0).get(), &liste.at(1));

    for (const char *autre : {R"({"a": {"b": 1}})", "null", R"("[{}]")", "[]", "[1, 2]"}) {
        const Json valeur = lireJson(autre);
        QVERIFY2(orvalune::listeDeCartes(valeur).isEmpty(), autre);
    }
}

void TstModeles::initialeDe_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");

    QTest::addRow("simple") << u"lou"_s << u"L"_s;
    QTest::addRow("accent précomposé après un blanc") << u" élodie"_s << u"É"_s;
    QTest::addRow("accent combinant") << u"e\u0301lise"_s << u"E\u0301"_s;
    QTest::addRow("BOM et insécable devant") << u"\uFEFF\u00A0zoé"_s << u"Z"_s;
    QTest::addRow("majuscule à plusieurs lettres") << u"ßophie"_s << u"SS"_s;
    QTest::addRow("drapeau") << u"\U0001F1EB\U0001F1F7 Paris"_s << u"\U0001F1EB\U0001F1F7"_s;
    QTest::addRow("émoji teinté") << u"\U0001F44D\U0001F3FDx"_s << u"\U0001F44D\U0001F3FD"_s;
    QTest::addRow("hors du plan de base") << u"\U00010428x"_s << u"\U00010400"_s;
    QTest::addRow("chiffre") << u"7 nains"_s << u"7"_s;
    QTest::addRow("vide") << QString() << u"?"_s;
    QTest::addRow("blancs seuls") << u"  \t\u3000"_s << u"?"_s;
    QTest::addRow("BOM seul") << u"\uFEFF"_s << u"?"_s;
}

void TstModeles::initialeDe()
{
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    QCOMPARE(orvalune::initialeDe(nom), attendu);
}

void TstModeles::champ()
{
    const Json objet = lireJson(R"({"a": 1, "b": null})");
    QVERIFY(orvalune::champ(objet, "a") == Json(1));
    QVERIFY(orvalune::champ(objet, "b").is_null());
    QVERIFY(orvalune::champ(objet, "c").is_null());
    QVERIFY(orvalune::champ(lireJson(R"([{"a": 1}])"), "a").is_null());
    QVERIFY(orvalune::champ(lireJson(R"("a")"), "a").is_null());
    QVERIFY(orvalune::champ(Json(), "a").is_null());
}

// ---- Records --------------------------------------------------------------------------------

void TstModeles::typeDeCompte_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("libelle");

    QTest::addRow("complet") << QByteArray(R"({"id": "association", "libelle": "Association"})")
                             << u"association"_s << u"Association"_s;
    QTest::addRow("id blanc, clé de repli")
        << QByteArray(R"({"id": "  ", "cle": "universitaire", "libelle": " Université "})")
        << u"universitaire"_s << u"Université"_s;
    QTest::addRow("id prioritaire sur la clé")
        << QByteArray(R"({"id": "individuel", "cle": "autre"})") << u"individuel"_s << u"Espace"_s;
    QTest::addRow("id numérique") << QByteArray(R"({"id": 7, "libelle": null})") << u"7"_s
                                  << u"Espace"_s;
    QTest::addRow("vide") << QByteArray("{}") << u"familial"_s << u"Espace"_s;
    QTest::addRow("pas un objet") << QByteArray(R"(["id"])") << u"familial"_s << u"Espace"_s;
}

void TstModeles::typeDeCompte()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, id);
    QFETCH(QString, libelle);
    const auto type = orvalune::TypeDeCompte::depuisJson(lireJson(source));
    QCOMPARE(type.id(), id);
    QCOMPARE(type.libelle(), libelle);
    QCOMPARE(type, orvalune::TypeDeCompte(id, libelle));
}

void TstModeles::espace_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("typeCompte");
    QTest::addColumn<bool>("familiale");

    QTest::addRow("familial")
        << QByteArray(
               R"({"espace": {"id": "e1", "libelle": "Les Martin", "type_compte": "familial"}})")
        << u"Les Martin"_s << u"familial"_s << true;
    QTest::addRow("scolaire") << QByteArray(
                                     R"({"espace": {"id": "e2", "type_compte": "scolaire"}})")
                              << u"Espace"_s << u"scolaire"_s << false;
    QTest::addRow("scolaire entouré de blancs")
        << QByteArray(R"({"espace": {"id": "e2", "type_compte": " scolaire "}})") << u"Espace"_s
        << u"scolaire"_s << false;
    QTest::addRow("Scolaire à majuscule")
        << QByteArray(R"({"espace": {"id": "e3", "type_compte": "Scolaire"}})") << u"Espace"_s
        << u"Scolaire"_s << true;
    QTest::addRow("id zéro, valeurs par défaut")
        << QByteArray(R"({"espace": {"id": 0, "libelle": "", "type_compte": null}})") << u"Espace"_s
        << u"familial"_s << true;
}

void TstModeles::espace()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, libelle);
    QFETCH(QString, typeCompte);
    QFETCH(bool, familiale);
    const auto espace = orvalune::Espace::depuisJson(lireJson(source));
    QVERIFY(espace.has_value());
    QCOMPARE(espace->libelle(), libelle);
    QCOMPARE(espace->typeCompte(), typeCompte);
    QCOMPARE(espace->ouvreLApplicationFamiliale(), familiale);
}

void TstModeles::espaceAbsent_data()
{
    QTest::addColumn<QByteArray>("source");

    const QByteArray membres = R"("membres": [{"id": "m1"}])";
    QTest::addRow("sans espace") << "{" + membres + "}";
    QTest::addRow("espace null") << R"({"espace": null, )" + membres + "}";
    QTest::addRow("espace texte") << R"({"espace": "e1", )" + membres + "}";
    QTest::addRow("espace liste") << R"({"espace": [{"id": "e1"}], )" + membres + "}";
    QTest::addRow("sans id") << R"({"espace": {"libelle": "X"}, )" + membres + "}";
    QTest::addRow("id vide") << R"({"espace": {"id": ""}, )" + membres + "}";
    QTest::addRow("id blanc") << R"({"espace": {"id": " \ufeff"}, )" + membres + "}";
    QTest::addRow("id null") << R"({"espace": {"id": null}, )" + membres + "}";
    QTest::addRow("réponse qui n'est pas un objet") << QByteArray(R"([{"espace": {"id": "e1"}}])");
}

void TstModeles::espaceAbsent()
{
    QFETCH(QByteArray, source);
    const Json reponse = lireJson(source);
    QVERIFY(!orvalune::Espace::depuisJson(reponse).has_value());
    QVERIFY(!orvalune::OuvertureEspace::depuisJson(reponse).has_value());
}

void TstModeles::ouvertureEspace()
{
    const auto espaceOuvert = orvalune::OuvertureEspace::depuisJson(lireJson(R"({
        "espace": {"id": "e1", "libelle": "Les Martin", "type_compte": "familial"},
        "membres": [
            {"id": "m1", "prenom": "Lou"},
            5,
            {"prenom": "Sans identifiant"},
            {"id": "", "membre_id": "m7", "prenom": "Zoé"},
            null,
            {"membre_id": 0}
        ],
        "appareil_memorise": "1"
    })"));
    QVERIFY(espaceOuvert.has_value());
    QCOMPARE(espaceOuvert->espace().libelle(), u"Les Martin"_s);
    QCOMPARE(espaceOuvert->membres().size(), 3);
    QCOMPARE(espaceOuvert->membres().at(0).id(), u"m1"_s);
    QCOMPARE(espaceOuvert->membres().at(1).id(), u"m7"_s);
    QCOMPARE(espaceOuvert->membres().at(1).prenom(), u"Zoé"_s);
    QCOMPARE(espaceOuvert->membres().at(2).id(), u"0"_s);
    QVERIFY(espaceOuvert->appareilMemorise());

    const auto sansMembres = orvalune::OuvertureEspace::depuisJson(
        lireJson(R"({"espace": {"id": "e1"}, "membres": {"id": "m1"}, "appareil_memorise": 1.5})"));
    QVERIFY(sansMembres.has_value());
    QVERIFY(sansMembres->membres().isEmpty());
    QVERIFY(!sansMembres->appareilMemorise());
}

void TstModeles::membre_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<QVariant>("role");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("aUnCode");

    QTest::addRow("complet")
        << QByteArray(R"({"id": "m1", "prenom": "Lou", "role": "parent", "admin": true,
                          "a_un_code": false})")
        << u"m1"_s << u"Lou"_s << QVariant(u"parent"_s) << true << false;
    QTest::addRow("id zéro") << QByteArray(R"({"id": 0})") << u"0"_s << u"Membre"_s << QVariant()
                             << false << true;
    QTest::addRow("id vide, id de membre et prénom affiché")
        << QByteArray(R"({"id": "", "membre_id": "m7", "prenom": " ", "prenom_affiche": "Zoé"})")
        << u"m7"_s << u"Zoé"_s << QVariant() << false << true;
    QTest::addRow("rôle blanc, code null")
        << QByteArray(R"({"id": "m2", "role": "  ", "admin": "oui", "a_un_code": null})") << u"m2"_s
        << u"Membre"_s << QVariant() << false << true;
    QTest::addRow("code texte 0") << QByteArray(R"({"id": "m3", "a_un_code": "0"})") << u"m3"_s
                                  << u"Membre"_s << QVariant() << false << false;
    QTest::addRow("code texte oui") << QByteArray(R"({"id": "m4", "a_un_code": "oui"})") << u"m4"_s
                                    << u"Membre"_s << QVariant() << false << false;
    QTest::addRow("code et admin à 1")
        << QByteArray(R"({"id": "m5", "a_un_code": 1, "admin": "1"})") << u"m5"_s << u"Membre"_s
        << QVariant() << true << true;
}

void TstModeles::membre()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, id);
    QFETCH(QString, prenom);
    QFETCH(QVariant, role);
    QFETCH(bool, admin);
    QFETCH(bool, aUnCode);
    const auto membre = orvalune::Membre::depuisJson(lireJson(source));
    QVERIFY(membre.has_value());
    QCOMPARE(membre->id(), id);
    QCOMPARE(membre->prenom(), prenom);
    QCOMPARE(enVariant(membre->role()), role);
    QCOMPARE(membre->admin(), admin);
    QCOMPARE(membre->aUnCode(), aUnCode);
}

void TstModeles::secondeLigne_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("attendue");
    QTest::addRow("autorité parentale même avec un rôle")
        << QByteArray(R"({"id": "m1", "prenom": "Claire", "role": "Maman", "admin": true})")
        << u"Autorité parentale"_s;
    QTest::addRow("rôle") << QByteArray(R"({"id": "m2", "prenom": "Hugo", "role": "Grand frère"})")
                          << u"Grand frère"_s;
    QTest::addRow("ni l’un ni l’autre")
        << QByteArray(R"({"id": "m3", "prenom": "Inès"})") << u"Membre"_s;
    QTest::addRow("rôle blanc") << QByteArray(R"({"id": "m4", "role": "  "})") << u"Membre"_s;
}

void TstModeles::secondeLigne()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, attendue);
    const auto membre = orvalune::Membre::depuisJson(lireJson(source));
    QVERIFY(membre.has_value());
    QCOMPARE(membre->secondeLigne(), attendue);
}

void TstModeles::longueurCode_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<int>("attendue");
    QTest::addRow("inconnue") << QByteArray("{}") << 4;
    QTest::addRow("null") << QByteArray(R"({"longueur": null})") << 4;
    QTest::addRow("6") << QByteArray(R"({"longueur": 6})") << 6;
    QTest::addRow("1") << QByteArray(R"({"longueur": 1})") << 1;
    QTest::addRow("10") << QByteArray(R"({"longueur": 10})") << 10;
    QTest::addRow("11") << QByteArray(R"({"longueur": 11})") << 4;
    QTest::addRow("12") << QByteArray(R"({"longueur": 12})") << 4;
    QTest::addRow("0") << QByteArray(R"({"longueur": 0})") << 4;
    QTest::addRow("négative") << QByteArray(R"({"longueur": -3})") << 4;
    QTest::addRow("texte") << QByteArray(R"({"longueur": " 6 "})") << 6;
    QTest::addRow("illisible") << QByteArray(R"({"longueur": "six"})") << 4;
    QTest::addRow("au-delà de 32 bits") << QByteArray(R"({"longueur": 4294967302})") << 4;
}

void TstModeles::longueurCode()
{
    QFETCH(QByteArray, reponse);
    QFETCH(int, attendue);
    QCOMPARE(
        orvalune::longueurCodeRetenue(orvalune::Membre::longueurCodeDepuisJson(lireJson(reponse))),
        attendue);
}

void TstModeles::membreAbsent_data()
{
    QTest::addColumn<QByteArray>("source");

    QTest::addRow("vide") << QByteArray("{}");
    QTest::addRow("ids vides") << QByteArray(R"({"id": null, "membre_id": "  ", "prenom": "Lou"})");
    QTest::addRow("pas un objet") << QByteArray(R"("m1")");
}

void TstModeles::membreAbsent()
{
    QFETCH(QByteArray, source);
    QVERIFY(!orvalune::Membre::depuisJson(lireJson(source)).has_value());
}

void TstModeles::profil_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("construit");
    QTest::addColumn<QString>("prenom");
    QTest::addColumn<QVariant>("age");
    QTest::addColumn<QString>("devise");
    QTest::addColumn<QString>("initiale");

    QTest::addRow("complet")
        << QByteArray(R"({"id": "p1", "prenom": "élodie", "age": 12, "devise_affichage": "CHF"})")
        << true << u"élodie"_s << QVariant(qint64(12)) << u"CHF"_s << u"É"_s;
    QTest::addRow("sans âge") << QByteArray(R"({"id": "p1"})") << true << u"Profil"_s << QVariant()
                              << u"EUR"_s << u"P"_s;
    QTest::addRow("âge null") << QByteArray(R"({"id": "p1", "age": null})") << true << u"Profil"_s
                              << QVariant() << u"EUR"_s << u"P"_s;
    QTest::addRow("âge illisible") << QByteArray(R"({"id": "p1", "age": "douze"})") << true
                                   << u"Profil"_s << QVariant(qint64(0)) << u"EUR"_s << u"P"_s;
    QTest::addRow("âge texte") << QByteArray(R"({"id": "p1", "age": " 12 "})") << true
                               << u"Profil"_s << QVariant(qint64(12)) << u"EUR"_s << u"P"_s;
    QTest::addRow("âge décimal") << QByteArray(R"({"id": "p1", "age": 12.7})") << true
                                 << u"Profil"_s << QVariant(qint64(12)) << u"EUR"_s << u"P"_s;
    QTest::addRow("sans id") << QByteArray(R"({"prenom": "Lou"})") << false << QString()
                             << QVariant() << QString() << QString();
    QTest::addRow("id blanc") << QByteArray(R"({"id": " ", "prenom": "Lou"})") << false << QString()
                              << QVariant() << QString() << QString();
}

void TstModeles::profil()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, construit);
    QFETCH(QString, prenom);
    QFETCH(QVariant, age);
    QFETCH(QString, devise);
    QFETCH(QString, initiale);
    const auto profil = orvalune::Profil::depuisJson(lireJson(source));
    QCOMPARE(profil.has_value(), construit);
    if (!construit)
        return;
    QCOMPARE(profil->prenom(), prenom);
    QCOMPARE(profil->age() ? QVariant(*profil->age()) : QVariant(), age);
    QCOMPARE(profil->deviseAffichage(), devise);
    QCOMPARE(profil->initiale(), initiale);
}

void TstModeles::pouvoirs()
{
    const auto tous = orvalune::Pouvoirs::depuisJson(lireJson(R"({
        "administrateur": true, "pouvoirs_bancaires": 1, "mineur": "1",
        "photo_reelle_autorisee": "true", "offre": " famille+ ", "role": "parent"})"));
    QVERIFY(tous.administrateur());
    QVERIFY(tous.pouvoirsBancaires());
    QVERIFY(tous.mineur());
    QVERIFY(tous.photoReelleAutorisee());
    QCOMPARE(enVariant(tous.offre()), QVariant(u"famille+"_s));
    QCOMPARE(enVariant(tous.role()), QVariant(u"parent"_s));

    const auto aucun = orvalune::Pouvoirs::depuisJson(lireJson(R"({
        "administrateur": "oui", "pouvoirs_bancaires": 2, "mineur": "True",
        "photo_reelle_autorisee": null, "offre": "", "role": null})"));
    QCOMPARE(aucun, orvalune::Pouvoirs());

    for (const char *autre : {"null", R"("administrateur")", R"([{"administrateur": true}])", "1"})
        QCOMPARE(orvalune::Pouvoirs::depuisJson(lireJson(autre)), orvalune::Pouvoirs());
}

void TstModeles::instrument_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("symbole");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<double>("prix");
    QTest::addColumn<QVariant>("variation");
    QTest::addColumn<QVariant>("secteur");

    QTest::addRow("complet") << QByteArray(
                                    R"({"symbole": "AIR", "nom": "Air Liquide", "prix": 161.2,
                          "variation": -0.8, "secteur": "Chimie"})")
                             << u"AIR"_s << u"Air Liquide"_s << 161.2 << QVariant(-0.8)
                             << QVariant(u"Chimie"_s);
    QTest::addRow("symbole vide, id, sans nom")
        << QByteArray(R"({"symbole": "", "id": "AIR"})") << u"AIR"_s << u"AIR"_s << 0.0
        << QVariant() << QVariant();
    QTest::addRow("variation null, variation en pourcentage en texte")
        << QByteArray(R"({"symbole": "OR", "prix": "1.5e3", "variation": null,
                          "variation_pct": "1.5"})")
        << u"OR"_s << u"OR"_s << 1500.0 << QVariant(1.5) << QVariant();
    QTest::addRow("variation illisible prioritaire")
        << QByteArray(R"({"symbole": "OR", "variation": "n/a", "variation_pct": 2})") << u"OR"_s
        << u"OR"_s << 0.0 << QVariant(0.0) << QVariant();
    QTest::addRow("prix illisible, secteur blanc")
        << QByteArray(R"({"id": 42, "prix": "abc", "secteur": "  ", "nom": " "})") << u"42"_s
        << u"42"_s << 0.0 << QVariant() << QVariant();
}

void TstModeles::instrument()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, symbole);
    QFETCH(QString, nom);
    QFETCH(double, prix);
    QFETCH(QVariant, variation);
    QFETCH(QVariant, secteur);
    const auto instrument = orvalune::Instrument::depuisJson(lireJson(source));
    QVERIFY(instrument.has_value());
    QCOMPARE(instrument->symbole(), symbole);
    QCOMPARE(instrument->nom(), nom);
    QCOMPARE(instrument->prix(), prix);
    QCOMPARE(instrument->variation() ? QVariant(*instrument->variation()) : QVariant(), variation);
    QCOMPARE(enVariant(instrument->secteur()), secteur);
}

void TstModeles::carteBancaire_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QVariant>("numeroMasque");
    QTest::addColumn<QVariant>("titulaire");
    QTest::addColumn<QVariant>("etat");
    QTest::addColumn<QVariant>("plafond");
    QTest::addColumn<QVariant>("depense");
    QTest::addColumn<QVariant>("geler");
    QTest::addColumn<bool>("gelee");

    QTest::addRow("complète active")
        << QByteArray(R"({"numero_masque": "**** 1234", "titulaire": "Lou Martin",
                          "etat": "active", "plafond": 300, "depense": "12.5", "geler": false})")
        << QVariant(u"**** 1234"_s) << QVariant(u"Lou Martin"_s) << QVariant(u"active"_s)
        << QVariant(300.0) << QVariant(12.5) << QVariant(false) << false;
    QTest::addRow("gelée par son état malgré geler faux")
        << QByteArray(R"({"etat": "gelee", "geler": false})") << QVariant() << QVariant()
        << QVariant(u"gelee"_s) << QVariant() << QVariant() << QVariant(false) << true;
    QTest::addRow("gelée par geler texte 1")
        << QByteArray(R"({"etat": "active", "geler": "1"})") << QVariant() << QVariant()
        << QVariant(u"active"_s) << QVariant() << QVariant() << QVariant(true) << true;
    QTest::addRow("état Gelee à majuscule")
        << QByteArray(R"({"etat": "Gelee"})") << QVariant() << QVariant() << QVariant(u"Gelee"_s)
        << QVariant() << QVariant() << QVariant() << false;
    QTest::addRow("clés de repli")
        << QByteArray(R"({"numero_masque": "", "masque": "  ", "numero": "**** 9876",
                          "titulaire": null, "nom": "Zoé"})")
        << QVariant(u"**** 9876"_s) << QVariant(u"Zoé"_s) << QVariant() << QVariant() << QVariant()
        << QVariant() << false;
    QTest::addRow("valeurs présentes mais illisibles")
        << QByteArray(R"({"plafond": "abc", "depense": [], "geler": "oui"})") << QVariant()
        << QVariant() << QVariant() << QVariant(0.0) << QVariant(0.0) << QVariant(false) << false;
    QTest::addRow("valeurs null")
        << QByteArray(R"({"plafond": null, "depense": null, "geler": null, "etat": null})")
        << QVariant() << QVariant() << QVariant() << QVariant() << QVariant() << QVariant()
        << false;
    QTest::addRow("pas un objet") << QByteArray(R"(["gelee"])") << QVariant() << QVariant()
                                  << QVariant() << QVariant() << QVariant() << QVariant() << false;
}

void TstModeles::carteBancaire()
{
    QFETCH(QByteArray, source);
    QFETCH(QVariant, numeroMasque);
    QFETCH(QVariant, titulaire);
    QFETCH(QVariant, etat);
    QFETCH(QVariant, plafond);
    QFETCH(QVariant, depense);
    QFETCH(QVariant, geler);
    QFETCH(bool, gelee);
    const auto carte = orvalune::CarteBancaire::depuisJson(lireJson(source));
    QCOMPARE(enVariant(carte.numeroMasque()), numeroMasque);
    QCOMPARE(enVariant(carte.titulaire()), titulaire);
    QCOMPARE(enVariant(carte.etat()), etat);
    QCOMPARE(carte.plafond() ? QVariant(*carte.plafond()) : QVariant(), plafond);
    QCOMPARE(carte.depense() ? QVariant(*carte.depense()) : QVariant(), depense);
    QCOMPARE(carte.geler() ? QVariant(*carte.geler()) : QVariant(), geler);
    QCOMPARE(carte.gelee(), gelee);
}

void TstModeles::champsAbsentsNulsPourQml()
{
    // QML tells an absent field by a null value, or an absent record by `present`; a present 0,
    // false or text must come through.
    const auto membre = orvalune::Membre::depuisJson(lireJson(R"({"id": "m1", "prenom": "ève"})"));
    QVERIFY(membre.has_value());
    QCOMPARE(proprieteQml(*membre, "present"), QVariant(true));
    QCOMPARE(proprieteQml(orvalune::Membre(), "present"), QVariant(false));
    QCOMPARE(proprieteQml(*membre, "secondeLigne"), QVariant(u"Membre"_s));
    QCOMPARE(proprieteQml(*membre, "initiale"), QVariant(u"È"_s));
    const auto parent = orvalune::Membre::depuisJson(lireJson(R"({"id": "m1", "role": "parent"})"));
    QCOMPARE(proprieteQml(*parent, "secondeLigne"), QVariant(u"parent"_s));
    const auto espace = orvalune::Espace::depuisJson(lireJson(R"({"espace": {"id": "e"}})"));
    QCOMPARE(proprieteQml(*espace, "present"), QVariant(true));
    QCOMPARE(proprieteQml(orvalune::Espace(), "present"), QVariant(false));

    // A field that can be absent comes with a boolean beside it; a present 0 or text is kept.
    const auto sansAge = orvalune::Profil::depuisJson(lireJson(R"({"id": "p"})"));
    QCOMPARE(proprieteQml(*sansAge, "present"), QVariant(true));
    QCOMPARE(proprieteQml(*sansAge, "aUnAge"), QVariant(false));
    const auto ageZero = orvalune::Profil::depuisJson(lireJson(R"({"id": "p", "age": 0})"));
    QCOMPARE(proprieteQml(*ageZero, "aUnAge"), QVariant(true));
    QCOMPARE(proprieteQml(*ageZero, "age"), QVariant(qint64(0)));
    QCOMPARE(proprieteQml(orvalune::Profil(), "present"), QVariant(false));

    const auto pouvoirs = orvalune::Pouvoirs::depuisJson(lireJson(R"({"offre": "libre"})"));
    QCOMPARE(proprieteQml(pouvoirs, "aUneOffre"), QVariant(true));
    QCOMPARE(proprieteQml(pouvoirs, "offre"), QVariant(u"libre"_s));
    QCOMPARE(proprieteQml(pouvoirs, "aUnRole"), QVariant(false));

    const auto instrument =
        orvalune::Instrument::depuisJson(lireJson(R"({"symbole": "OR", "variation": 0})"));
    QCOMPARE(proprieteQml(*instrument, "variation"), QVariant(0.0));
    QVERIFY(!proprieteQml(*instrument, "secteur").isValid());

    const auto vide = orvalune::CarteBancaire::depuisJson(Json());
    QCOMPARE(proprieteQml(vide, "present"), QVariant(true));
    for (const char *nom :
         {"aUnNumeroMasque", "aUnTitulaire", "aUnEtat", "aUnPlafond", "aUneDepense"})
        QVERIFY2(!proprieteQml(vide, nom).toBool(), nom);
    QVERIFY(!vide.geler());
    QCOMPARE(proprieteQml(vide, "gelee"), QVariant(false));
    QCOMPARE(proprieteQml(orvalune::CarteBancaire(), "present"), QVariant(false));
    const auto pleine = orvalune::CarteBancaire::depuisJson(lireJson(
        R"({"numero_masque": "**** 1", "titulaire": "Lou", "etat": "gelee", "plafond": 0,
            "depense": 0, "geler": false})"));
    for (const char *nom :
         {"aUnNumeroMasque", "aUnTitulaire", "aUnEtat", "aUnPlafond", "aUneDepense"})
        QVERIFY2(proprieteQml(pleine, nom).toBool(), nom);
    QCOMPARE(proprieteQml(pleine, "numeroMasque"), QVariant(u"**** 1"_s));
    QCOMPARE(proprieteQml(pleine, "titulaire"), QVariant(u"Lou"_s));
    QCOMPARE(proprieteQml(pleine, "etat"), QVariant(u"gelee"_s));
    QCOMPARE(proprieteQml(pleine, "plafond"), QVariant(0.0));
    QCOMPARE(proprieteQml(pleine, "depense"), QVariant(0.0));
    QCOMPARE(pleine.geler(), std::optional(false));
    QCOMPARE(proprieteQml(pleine, "gelee"), QVariant(true));
}

void TstModeles::lectureDeLEtat()
{
    // The state answer carries the profile and the rights; a member that is not an object reads
    // as empty: no profile, every right refused.
    const Json etat = lireJson(R"({"profil": {"id": "p1", "prenom": "Lou"},
                                   "pouvoirs": {"administrateur": true, "role": "parent"}})");
    QCOMPARE(orvalune::Profil::depuisEtat(etat)->prenom(), u"Lou"_s);
    QVERIFY(orvalune::Pouvoirs::depuisEtat(etat).administrateur());
    QCOMPARE(orvalune::Pouvoirs::depuisEtat(etat).role(), std::optional(u"parent"_s));

    const Json vide = lireJson(R"({"profil": "Lou", "pouvoirs": [true]})");
    QVERIFY(!orvalune::Profil::depuisEtat(vide));
    QCOMPARE(orvalune::Pouvoirs::depuisEtat(vide), orvalune::Pouvoirs());
}

// Names and labels a screen shows are bounded like every server text; identifiers, which go
// back to the server, are kept whole.
void TstModeles::textesAffichesBornes()
{
    const std::string long_(5000, 'n');
    const QString borne = QString(999, u'n') + QChar(0x2026);
    Json membre = Json::object();
    membre["id"] = long_;
    membre["prenom"] = long_;
    membre["role"] = long_;
    const auto lu = orvalune::Membre::depuisJson(membre);
    QVERIFY(lu);
    QCOMPARE(lu->id(), QString::fromStdString(long_));
    QCOMPARE(lu->prenom(), borne);
    QCOMPARE(lu->role(), std::optional(borne));

    Json reponse = Json::object();
    reponse["espace"] = {{"id", "e"}, {"libelle", long_}};
    QCOMPARE(orvalune::Espace::depuisJson(reponse)->libelle(), borne);
    QCOMPARE(orvalune::TypeDeCompte::depuisJson({{"id", long_}, {"libelle", long_}}).libelle(),
             borne);
    QCOMPARE(orvalune::TypeDeCompte::depuisJson({{"id", long_}}).id(),
             QString::fromStdString(long_));
    const auto instrument =
        orvalune::Instrument::depuisJson({{"symbole", long_}, {"secteur", long_}});
    QCOMPARE(instrument->symbole(), borne);
    QCOMPARE(instrument->nom(), borne);
    QCOMPARE(instrument->secteur(), std::optional(borne));
    const auto carte = orvalune::CarteBancaire::depuisJson({{"titulaire", long_}});
    QCOMPARE(carte.titulaire(), std::optional(borne));
    const auto profil = orvalune::Profil::depuisJson({{"id", "p"}, {"prenom", long_}});
    QCOMPARE(profil->prenom(), borne);
    const auto pouvoirs = orvalune::Pouvoirs::depuisJson({{"offre", long_}});
    QCOMPARE(pouvoirs.offre(), std::optional(borne));

    // A position's symbol and name; a name of many lines is bounded in lines too.
    std::string lignes;
    for (int i = 0; i < 30; ++i)
        lignes += "n\n";
    const auto position =
        orvalune::PositionAffichee::depuisJson({{"symbole", long_}, {"nom", lignes}});
    QCOMPARE(position.symbole(), borne);
    QCOMPARE(position.titre(),
             QString(u"n\n"_s.repeated(orvalune::lignesServeurMaximum)).chopped(1) + QChar(0x2026));
    QCOMPARE(orvalune::PositionAffichee::depuisJson({{"symbole", long_}}).titre(), borne);
}

QTEST_GUILESS_MAIN(TstModeles)
#include "tst_modeles.moc"
