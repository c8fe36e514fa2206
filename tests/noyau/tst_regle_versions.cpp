#include "json.h"
#include "regle_versions.h"
#include "texte_serveur.h"

#include <QMetaProperty>
#include <QTest>

using namespace Qt::StringLiterals;
using orvalune::DecisionMiseAJour;
using orvalune::Json;
using orvalune::VerdictMiseAJour;

Q_DECLARE_METATYPE(VerdictMiseAJour)

namespace {

// The rows are written against this installed version, not the one the build ships.
const QString versionInstallee = u"4.0.1"_s;

const QString titreNecessaire = u"Mise à jour nécessaire"_s;
const QString titreAJour = u"À jour"_s;
const QString titreSecurite = u"Mise à jour de sécurité"_s;
const QString titreRecommandee = u"Mise à jour recommandée"_s;
const QString titreDisponible = u"Mise à jour disponible"_s;
const QString messageNecessaire = u"Cette version de l’application ne peut plus être utilisée. Une "
                                  u"version corrigée est disponible."_s;
const QString messageSecurite = u"Une mise à jour de sécurité est disponible. Elle corrige un "
                                u"défaut qui peut mettre vos données en danger."_s;
const QString messageDisponible = u"Une nouvelle version de ORVALUNE est disponible."_s;

DecisionMiseAJour decider(const char *source)
{
    return orvalune::deciderMiseAJour(Json::parse(source), versionInstallee);
}

QVariant enVariant(const std::optional<QString> &valeur)
{
    return valeur ? QVariant(*valeur) : QVariant();
}

QVariant enVariant(const std::optional<int> &valeur)
{
    return valeur ? QVariant(*valeur) : QVariant();
}

QVariant proprieteQml(const DecisionMiseAJour &decision, const char *nom)
{
    const QMetaObject &meta = DecisionMiseAJour::staticMetaObject;
    return meta.property(meta.indexOfProperty(nom)).readOnGadget(&decision);
}

} // namespace

class TstRegleVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lire_data();
    void lire();
    void comparerVersions_data();
    void comparerVersions();
    void verdict_data();
    void verdict();
    void reponseVide();
    void minimumImpose();
    void minimumImposeSansMotifPropre();
    void rienNeGardeQueVersionEtRefus();
    void miseAJourProposee();
    void miseAJourImposeeParFermeture();
    void minimumIllisibleGardeSeulementAvecOffre();
    void refus_data();
    void refus();
    void textesNonTextuels();
    void proprietesQml();
    void adresseTelechargement_data();
    void adresseTelechargement();
    void referenceServie_data();
    void referenceServie();
    void liens_data();
    void liens();
    void textesDuServeurBornes();
};

void TstRegleVersions::lire_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("lisible");
    QTest::addColumn<qint64>("majeur");
    QTest::addColumn<qint64>("mineur");
    QTest::addColumn<qint64>("correctif");

    QTest::addRow("simple") << u"4.0.1"_s << true << qint64(4) << qint64(0) << qint64(1);
    QTest::addRow("zéros de tête") << u"04.00.001"_s << true << qint64(4) << qint64(0) << qint64(1);
    QTest::addRow("entourée de blancs")
        << u" \t4.0.2\n"_s << true << qint64(4) << qint64(0) << qint64(2);
    QTest::addRow("BOM et insécable")
        << u"\uFEFF4.0.2\u00A0\uFEFF"_s << true << qint64(4) << qint64(0) << qint64(2);
    QTest::addRow("plus grand nombre sur 64 bits")
        << u"9223372036854775807.0.0"_s << true << qint64(9223372036854775807) << qint64(0)
        << qint64(0);
    QTest::addRow("nombre au-delà de 64 bits")
        << u"4.0.9223372036854775808"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("nombre très long")
        << u"99999999999999999999999.0.0"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("deux nombres") << u"4.1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("quatre nombres") << u"4.0.1.2"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("lettre devant") << u"v4.0.1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("suffixe") << u"4.0.2-rc1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("point final") << u"4.0.1."_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("point initial") << u".4.0.1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("nombre vide") << u"4..1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("blanc intérieur") << u"4. 0.1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("signe") << u"+4.0.1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("nombre négatif") << u"4.-0.1"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("chiffre arabe-indien")
        << u"4.0.\u0661"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("chiffre pleine chasse")
        << u"4.0.\uFF11"_s << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("vide") << QString() << false << qint64(0) << qint64(0) << qint64(0);
    QTest::addRow("blancs seuls") << u"   "_s << false << qint64(0) << qint64(0) << qint64(0);
}

void TstRegleVersions::lire()
{
    QFETCH(QString, version);
    QFETCH(bool, lisible);
    QFETCH(qint64, majeur);
    QFETCH(qint64, mineur);
    QFETCH(qint64, correctif);
    const auto lue = orvalune::lire(version);
    QCOMPARE(lue.has_value(), lisible);
    if (lue)
        QCOMPARE(*lue, (std::array<qint64, 3>{majeur, mineur, correctif}));
}

void TstRegleVersions::comparerVersions_data()
{
    QTest::addColumn<QString>("autre");
    QTest::addColumn<QVariant>("attendu");

    QTest::addRow("égale") << u"4.0.1"_s << QVariant(0);
    QTest::addRow("égale à zéros de tête") << u"004.0.01"_s << QVariant(0);
    QTest::addRow("correctif plus ancien") << u"4.0.0"_s << QVariant(1);
    QTest::addRow("correctif plus récent") << u"4.0.2"_s << QVariant(-1);
    QTest::addRow("correctif à deux chiffres") << u"4.0.10"_s << QVariant(-1);
    QTest::addRow("mineur plus récent") << u"4.1.0"_s << QVariant(-1);
    QTest::addRow("majeur plus ancien, reste plus grand") << u"3.99.99"_s << QVariant(1);
    QTest::addRow("majeur à deux chiffres") << u"10.0.0"_s << QVariant(-1);
    QTest::addRow("majeur un chiffre plus grand") << u"9.9.9"_s << QVariant(-1);
    QTest::addRow("illisible") << u"4.1"_s << QVariant();
    QTest::addRow("trop grande") << u"99999999999999999999.0.0"_s << QVariant();
    QTest::addRow("vide") << QString() << QVariant();
}

void TstRegleVersions::comparerVersions()
{
    QFETCH(QString, autre);
    QFETCH(QVariant, attendu);
    QCOMPARE(enVariant(orvalune::comparerVersions(autre, versionInstallee)), attendu);
}

void TstRegleVersions::verdict_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<VerdictMiseAJour>("verdict");
    QTest::addColumn<QString>("titre");

    const auto rien = VerdictMiseAJour::rien;
    const auto proposer = VerdictMiseAJour::proposer;
    const auto imposer = VerdictMiseAJour::imposer;

    QTest::addRow("objet vide") << QByteArray("{}") << rien << titreAJour;
    QTest::addRow("réponse emballée")
        << QByteArray(R"({"donnees": [{"nature": "securite"}]})") << rien << titreAJour;
    QTest::addRow("réponse qui n'est pas un objet")
        << QByteArray(R"([{"mise_a_jour": {"nature": "securite"}}])") << rien << titreAJour;
    QTest::addRow("mise à jour en texte")
        << QByteArray(R"({"mise_a_jour": "securite"})") << rien << titreAJour;
    QTest::addRow("mise à jour en liste")
        << QByteArray(R"({"mise_a_jour": [{"nature": "securite", "peut_fermer_session": true}]})")
        << rien << titreAJour;

    for (const char *minimum : {"4.0.2", " 4.0.2 ", "4.0.10", "5.0.0", "4.1.0"}) {
        QTest::addRow("minimum %s, rien d'offert", minimum)
            << QByteArray(R"({"version_minimale_securite": ")") + minimum +
                   R"(", "mise_a_jour": {"nature": "aucune"}})"
            << imposer << titreNecessaire;
    }
    QTest::addRow("minimum plus récent l'emporte sur la fermeture")
        << QByteArray(R"({"version_minimale_securite": "4.0.2",
                          "mise_a_jour": {"nature": "securite", "peut_fermer_session": true}})")
        << imposer << titreNecessaire;
    for (const char *minimum : {"4.0.1", "4.0.0", "04.00.001", "4.1", "4.0.2-rc1", "v4.0.2", ""}) {
        QTest::addRow("minimum %s", minimum) << QByteArray(R"({"version_minimale_securite": ")") +
                                                    minimum + R"(", "mise_a_jour": {}})"
                                             << rien << titreAJour;
    }
    QTest::addRow("minimum numérique")
        << QByteArray(R"({"version_minimale_securite": 5})") << rien << titreAJour;
    QTest::addRow("minimum au-delà de 64 bits")
        << QByteArray(R"({"version_minimale_securite": "99999999999999999999.0.0"})") << rien
        << titreAJour;

    QTest::addRow("aucune malgré la fermeture")
        << QByteArray(R"({"mise_a_jour": {"nature": "aucune", "peut_fermer_session": true}})")
        << rien << titreAJour;
    QTest::addRow("aucune entourée de blancs")
        << QByteArray(R"({"mise_a_jour": {"nature": " aucune ", "nature_declaree": "securite"}})")
        << rien << titreAJour;
    QTest::addRow("nature absente, déclarée sécurité")
        << QByteArray(R"({"mise_a_jour": {"nature_declaree": "securite"}})") << rien << titreAJour;
    QTest::addRow("nature blanche")
        << QByteArray(R"({"mise_a_jour": {"nature": "  "}})") << rien << titreAJour;
    QTest::addRow("Aucune à majuscule")
        << QByteArray(R"({"mise_a_jour": {"nature": "Aucune"}})") << proposer << titreDisponible;

    QTest::addRow("fermeture") << QByteArray(R"({"mise_a_jour": {"nature": "corrective",
                                                   "peut_fermer_session": true}})")
                               << imposer << titreSecurite;
    QTest::addRow("fermeture en texte")
        << QByteArray(R"({"mise_a_jour": {"nature": "corrective", "peut_fermer_session": "true"}})")
        << proposer << titreDisponible;
    QTest::addRow("fermeture à 1")
        << QByteArray(R"({"mise_a_jour": {"nature": "corrective", "peut_fermer_session": 1}})")
        << proposer << titreDisponible;
    QTest::addRow("fermeture fausse")
        << QByteArray(R"({"mise_a_jour": {"nature": "securite", "peut_fermer_session": false}})")
        << proposer << titreRecommandee;

    QTest::addRow("nature sécurité sans nature déclarée")
        << QByteArray(R"({"mise_a_jour": {"nature": "securite"}})") << proposer << titreRecommandee;
    QTest::addRow("autre nature déclarée sécurité")
        << QByteArray(R"({"mise_a_jour": {"nature": "fonctionnelle",
                                          "nature_declaree": " securite "}})")
        << proposer << titreRecommandee;
    QTest::addRow("nature sécurité déclarée autrement")
        << QByteArray(R"({"mise_a_jour": {"nature": "securite",
                                          "nature_declaree": "fonctionnelle"}})")
        << proposer << titreDisponible;
    QTest::addRow("nature déclarée Securite à majuscule")
        << QByteArray(R"({"mise_a_jour": {"nature": "x", "nature_declaree": "Securite"}})")
        << proposer << titreDisponible;
    QTest::addRow("autre nature") << QByteArray(R"({"mise_a_jour": {"nature": "fonctionnelle"}})")
                                  << proposer << titreDisponible;
}

void TstRegleVersions::verdict()
{
    QFETCH(QByteArray, source);
    QFETCH(VerdictMiseAJour, verdict);
    QFETCH(QString, titre);
    const auto decision = decider(source.constData());
    QCOMPARE(decision.verdict(), verdict);
    QCOMPARE(decision.titre(), titre);
}

void TstRegleVersions::reponseVide()
{
    const auto decision = decider("{}");
    QCOMPARE(decision.verdict(), VerdictMiseAJour::rien);
    QCOMPARE(decision.titre(), titreAJour);
    QVERIFY(decision.message().isEmpty());
    QVERIFY(decision.refus().isEmpty());
    QVERIFY(!decision.motif());
    QVERIFY(!decision.faillePermettrait());
    QVERIFY(!decision.lienAndroid());
    QVERIFY(!decision.lienWindows());
    QVERIFY(!decision.lienWeb());
    QVERIFY(!decision.versionServie());
    QVERIFY(!decision.versionMinimaleSecurite());
}

void TstRegleVersions::minimumImpose()
{
    const auto decision = decider(R"({
        "version": "4.2.0",
        "reference": "r-17",
        "version_minimale_securite": " 4.0.2 ",
        "version_minimale_securite_motif": {"motif": "Fuite corrigée", "faille_permettrait": " Lire "},
        "mise_a_jour": {
            "nature": "aucune",
            "motif": "Motif de la mise à jour",
            "faille_permettrait": "Faille de la mise à jour",
            "message": "Message du serveur",
            "refus": ["appareil"],
            "ou_telecharger": {"android": "https://a.example/apk", "windows": " https://w.example ",
                               "web": ""}
        }
    })");
    QCOMPARE(decision.verdict(), VerdictMiseAJour::imposer);
    QCOMPARE(decision.titre(), titreNecessaire);
    QCOMPARE(decision.message(), messageNecessaire);
    QCOMPARE(enVariant(decision.motif()), QVariant(u"Fuite corrigée"_s));
    QCOMPARE(enVariant(decision.faillePermettrait()), QVariant(u"Lire"_s));
    QCOMPARE(enVariant(decision.lienAndroid()), QVariant(u"https://a.example/apk"_s));
    QCOMPARE(enVariant(decision.lienWindows()), QVariant(u"https://w.example"_s));
    QVERIFY(!decision.lienWeb());
    QCOMPARE(enVariant(decision.versionServie()), QVariant(u"4.2.0"_s));
    QCOMPARE(enVariant(decision.versionMinimaleSecurite()), QVariant(u"4.0.2"_s));
    QCOMPARE(decision.refus(), QStringList{u"appareil"_s});
}

void TstRegleVersions::minimumImposeSansMotifPropre()
{
    for (const char *motifMinimum : {R"("motif")", "null", R"({"motif": " ", "autre": 1})"}) {
        const auto decision = decider((std::string(R"({"version_minimale_securite": "5.0.0",
                             "version_minimale_securite_motif": )") +
                                       motifMinimum + R"(,
                "mise_a_jour": {"nature": "securite", "motif": "Motif de la mise à jour",
                                "faille_permettrait": "Faille de la mise à jour"}})")
                                          .c_str());
        QCOMPARE(decision.verdict(), VerdictMiseAJour::imposer);
        QCOMPARE(enVariant(decision.motif()), QVariant(u"Motif de la mise à jour"_s));
        QCOMPARE(enVariant(decision.faillePermettrait()), QVariant(u"Faille de la mise à jour"_s));
    }

    const auto moitie = decider(R"({"version_minimale_securite": "5.0.0",
        "version_minimale_securite_motif": {"faille_permettrait": "Faille du minimum"},
        "mise_a_jour": {"motif": "Motif de la mise à jour"}})");
    QCOMPARE(enVariant(moitie.motif()), QVariant(u"Motif de la mise à jour"_s));
    QCOMPARE(enVariant(moitie.faillePermettrait()), QVariant(u"Faille du minimum"_s));
}

void TstRegleVersions::rienNeGardeQueVersionEtRefus()
{
    const auto decision = decider(R"({
        "version": "4.0.1",
        "version_minimale_securite": "4.0.0",
        "version_minimale_securite_motif": {"motif": "m", "faille_permettrait": "f"},
        "mise_a_jour": {"nature": "aucune", "motif": "m", "faille_permettrait": "f",
                        "message": "Bonjour", "peut_fermer_session": true, "refus": ["x"],
                        "ou_telecharger": {"android": "a", "windows": "w", "web": "w"}}
    })");
    QCOMPARE(decision.verdict(), VerdictMiseAJour::rien);
    QCOMPARE(decision.titre(), titreAJour);
    QVERIFY(decision.message().isEmpty());
    QCOMPARE(enVariant(decision.versionServie()), QVariant(u"4.0.1"_s));
    QCOMPARE(decision.refus(), QStringList{u"x"_s});
    QVERIFY(!decision.motif());
    QVERIFY(!decision.faillePermettrait());
    QVERIFY(!decision.lienAndroid());
    QVERIFY(!decision.lienWindows());
    QVERIFY(!decision.lienWeb());
    QVERIFY(!decision.versionMinimaleSecurite());
}

void TstRegleVersions::miseAJourProposee()
{
    const auto decision = decider(R"({
        "version": "4.1.0",
        "version_minimale_securite": "4.0.0",
        "mise_a_jour": {"nature": "fonctionnelle", "motif": " Nouveaux graphiques ",
                        "faille_permettrait": "Rien de grave",
                        "ou_telecharger": {"web": "https://orvalune.example/web"}}
    })");
    QCOMPARE(decision.verdict(), VerdictMiseAJour::proposer);
    QCOMPARE(decision.message(), messageDisponible);
    QCOMPARE(enVariant(decision.motif()), QVariant(u"Nouveaux graphiques"_s));
    QVERIFY(!decision.faillePermettrait());
    QVERIFY(!decision.lienAndroid());
    QVERIFY(!decision.lienWindows());
    QCOMPARE(enVariant(decision.lienWeb()), QVariant(u"https://orvalune.example/web"_s));
    QCOMPARE(enVariant(decision.versionServie()), QVariant(u"4.1.0"_s));
    QCOMPARE(enVariant(decision.versionMinimaleSecurite()), QVariant(u"4.0.0"_s));

    const auto avecMessage = decider(
        R"({"mise_a_jour": {"nature": "securite", "message": " Mettez à jour ", "ou_telecharger": 3}})");
    QCOMPARE(avecMessage.message(), u"Mettez à jour"_s);
    QVERIFY(!avecMessage.lienWeb());

    const auto messageBlanc = decider(R"({"mise_a_jour": {"nature": "x", "message": "  "}})");
    QCOMPARE(messageBlanc.message(), messageDisponible);
}

void TstRegleVersions::miseAJourImposeeParFermeture()
{
    const auto decision = decider(R"({
        "mise_a_jour": {"nature": "corrective", "nature_declaree": "securite",
                        "peut_fermer_session": true, "motif": "Session",
                        "faille_permettrait": "Voler la session",
                        "ou_telecharger": {"android": "a", "windows": "w", "web": "x"}}
    })");
    QCOMPARE(decision.verdict(), VerdictMiseAJour::imposer);
    QCOMPARE(decision.titre(), titreSecurite);
    QCOMPARE(decision.message(), messageSecurite);
    QCOMPARE(enVariant(decision.motif()), QVariant(u"Session"_s));
    QCOMPARE(enVariant(decision.faillePermettrait()), QVariant(u"Voler la session"_s));
    QCOMPARE(enVariant(decision.lienAndroid()), QVariant(u"a"_s));
    QCOMPARE(enVariant(decision.lienWindows()), QVariant(u"w"_s));
    QCOMPARE(enVariant(decision.lienWeb()), QVariant(u"x"_s));

    const auto avecMessage = decider(R"({"mise_a_jour": {"nature": "corrective",
        "peut_fermer_session": true, "message": "Message du serveur"}})");
    QCOMPARE(avecMessage.message(), u"Message du serveur"_s);
}

void TstRegleVersions::minimumIllisibleGardeSeulementAvecOffre()
{
    for (const char *minimum : {"4.1", "4.0.2-beta"}) {
        const std::string debut = std::string(R"({"version_minimale_securite": ")") + minimum;
        const auto offre =
            decider((debut + R"(", "mise_a_jour": {"nature": "fonctionnelle"}})").c_str());
        QCOMPARE(offre.verdict(), VerdictMiseAJour::proposer);
        QCOMPARE(enVariant(offre.versionMinimaleSecurite()),
                 QVariant(QString::fromLatin1(minimum)));

        const auto rien = decider((debut + R"(", "mise_a_jour": {"nature": "aucune"}})").c_str());
        QCOMPARE(rien.verdict(), VerdictMiseAJour::rien);
        QVERIFY(!rien.versionMinimaleSecurite());
    }
}

void TstRegleVersions::refus_data()
{
    QTest::addColumn<QByteArray>("refus");
    QTest::addColumn<QStringList>("attendu");

    QTest::addRow("mélange") << QByteArray(R"([" appareil ", "", null, 3, "\ufeff", "appareil"])")
                             << QStringList{u"appareil"_s, u"3"_s, u"appareil"_s};
    QTest::addRow("valeurs non textuelles")
        << QByteArray(R"([true, 1.5, ["a"], {"b": 1}, {}])")
        << QStringList{u"true"_s, u"1.5"_s, uR"(["a"])"_s, uR"({"b":1})"_s, u"{}"_s};
    QTest::addRow("liste vide") << QByteArray("[]") << QStringList();
    QTest::addRow("texte") << QByteArray(R"("appareil")") << QStringList();
    QTest::addRow("objet") << QByteArray(R"({"a": "appareil"})") << QStringList();
}

void TstRegleVersions::refus()
{
    QFETCH(QByteArray, refus);
    QFETCH(QStringList, attendu);
    for (const char *nature : {"aucune", "fonctionnelle"}) {
        Json reponse = Json::object();
        reponse["version_minimale_securite"] = "4.0.0";
        reponse["mise_a_jour"] = {{"nature", nature}, {"refus", Json::parse(refus.toStdString())}};
        QCOMPARE(orvalune::deciderMiseAJour(reponse, versionInstallee).refus(), attendu);
    }
    const auto impose =
        orvalune::deciderMiseAJour({{"version_minimale_securite", "9.0.0"},
                                    {"mise_a_jour", {{"refus", Json::parse(refus.toStdString())}}}},
                                   versionInstallee);
    QCOMPARE(impose.refus(), attendu);
}

void TstRegleVersions::textesNonTextuels()
{
    const auto decision = decider(R"({
        "version": 12,
        "mise_a_jour": {"nature": "fonctionnelle", "motif": 12.0, "message": false,
                        "ou_telecharger": {"android": ["x"], "windows": null, "web": 0}}
    })");
    QCOMPARE(enVariant(decision.versionServie()), QVariant(u"12"_s));
    QCOMPARE(enVariant(decision.motif()), QVariant(u"12.0"_s));
    QCOMPARE(decision.message(), u"false"_s);
    QCOMPARE(enVariant(decision.lienAndroid()), QVariant(uR"(["x"])"_s));
    QVERIFY(!decision.lienWindows());
    QCOMPARE(enVariant(decision.lienWeb()), QVariant(u"0"_s));
}

void TstRegleVersions::proprietesQml()
{
    // QML tells an absent text by an empty one: the readers never give an empty text.
    QVERIFY(!DecisionMiseAJour().present());
    QCOMPARE(proprieteQml(DecisionMiseAJour(), "present"), QVariant(false));
    const auto impose = decider(R"({"version_minimale_securite": "5.0.0"})");
    QCOMPARE(proprieteQml(impose, "present"), QVariant(true));
    QCOMPARE(impose.nomVerdict(), u"imposer"_s);
    QCOMPARE(proprieteQml(impose, "verdict"), QVariant(u"imposer"_s));
    QCOMPARE(proprieteQml(impose, "titre"), QVariant(titreNecessaire));
    QCOMPARE(proprieteQml(impose, "versionMinimaleSecurite"), QVariant(u"5.0.0"_s));
    QCOMPARE(proprieteQml(impose, "refus"), QVariant(QStringList()));
    for (const char *nom : {"motif", "faillePermettrait", "adresseTelechargement", "versionServie"})
        QCOMPARE(proprieteQml(impose, nom), QVariant(QString()));

    QCOMPARE(decider("{}").nomVerdict(), u"rien"_s);
    QVERIFY(decider("{}").present());
    const auto propose = decider(R"({"version": "4.1.0", "mise_a_jour": {"nature": "x",
        "motif": "m", "ou_telecharger": {"web": "x"}}})");
    QCOMPARE(propose.nomVerdict(), u"proposer"_s);
    QCOMPARE(proprieteQml(propose, "message"), QVariant(messageDisponible));
    QCOMPARE(proprieteQml(propose, "motif"), QVariant(u"m"_s));
    // Whatever this system is, only the web page is published.
    QCOMPARE(proprieteQml(propose, "adresseTelechargement"), QVariant(u"x"_s));
    QCOMPARE(proprieteQml(propose, "versionServie"), QVariant(u"4.1.0"_s));
    QCOMPARE(proprieteQml(propose, "faillePermettrait"), QVariant(QString()));
    const auto ferme = decider(R"({"mise_a_jour": {"nature": "x", "peut_fermer_session": true,
                                    "faille_permettrait": "f"}})");
    QCOMPARE(proprieteQml(ferme, "faillePermettrait"), QVariant(u"f"_s));
}

void TstRegleVersions::adresseTelechargement_data()
{
    QTest::addColumn<QString>("systeme");
    QTest::addColumn<QByteArray>("liens");
    QTest::addColumn<QString>("attendue");

    const QByteArray tous = R"("android": "https://a.example/orvalune.apk",
        "windows": "https://w.example/orvalune.exe", "web": "https://web.example/telecharger")";
    const QByteArray sansAndroid = R"("windows": "https://w.example/orvalune.exe",
        "web": "https://web.example/telecharger")";
    const QByteArray sansWindows = R"("android": "https://a.example/orvalune.apk",
        "web": "https://web.example/telecharger")";
    const QString android = u"https://a.example/orvalune.apk"_s;
    const QString windows = u"https://w.example/orvalune.exe"_s;
    const QString web = u"https://web.example/telecharger"_s;
    QTest::addRow("android") << u"android"_s << tous << android;
    QTest::addRow("android sans lien android") << u"android"_s << sansAndroid << web;
    QTest::addRow("windows") << u"windows"_s << tous << windows;
    QTest::addRow("windows sans lien windows") << u"windows"_s << sansWindows << web;
    // The other systems count as Windows.
    QTest::addRow("autre système") << u"debian"_s << tous << windows;
    QTest::addRow("autre système sans lien windows") << u"debian"_s << sansWindows << web;
    QTest::addRow("aucun lien") << u"android"_s << QByteArray(R"("x": "y")") << QString();
}

void TstRegleVersions::adresseTelechargement()
{
    QFETCH(QString, systeme);
    QFETCH(QByteArray, liens);
    QFETCH(QString, attendue);
    const std::string reponse = R"({"version_minimale_securite": "5.0.0",
        "mise_a_jour": {"ou_telecharger": {)" +
                                liens.toStdString() + "}}}";
    const auto decision = decider(reponse.c_str());
    QCOMPARE(decision.adresseTelechargement(systeme), attendue);
}

void TstRegleVersions::referenceServie_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<QVariant>("attendue");
    // Kept as received: the reference is an opaque label, shown as the server wrote it.
    QTest::addRow("texte") << QByteArray(R"({"reference": " r-42 "})") << QVariant(u" r-42 "_s);
    QTest::addRow("absente") << QByteArray("{}") << QVariant();
    QTest::addRow("vide") << QByteArray(R"({"reference": ""})") << QVariant();
    QTest::addRow("nombre") << QByteArray(R"({"reference": 42})") << QVariant();
    QTest::addRow("null") << QByteArray(R"({"reference": null})") << QVariant();
}

void TstRegleVersions::referenceServie()
{
    QFETCH(QByteArray, reponse);
    QFETCH(QVariant, attendue);
    QCOMPARE(enVariant(orvalune::lireReferenceServie(Json::parse(reponse.toStdString()))),
             attendue);
}

void TstRegleVersions::liens_data()
{
    QTest::addColumn<QString>("lien");
    QTest::addColumn<bool>("garde");
    const QString signe = u"https://cdn.example/orvalune.apk?signature="_s + QString(1500, u'a');
    QTest::addRow("https signé, 1 500 caractères") << signe << true;
    QTest::addRow("http") << u"http://orvalune.example/a"_s << true;
    QTest::addRow("HTTPS en capitales") << u"HTTPS://orvalune.example/a"_s << true;
    QTest::addRow("à la taille maximum")
        << u"https://a.example/"_s + QString(orvalune::caracteresMaxLien - 18, u'a') << true;
    QTest::addRow("au-delà") << u"https://a.example/"_s +
                                    QString(orvalune::caracteresMaxLien - 17, u'a')
                             << false;
    QTest::addRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::addRow("file") << u"file:///etc/passwd"_s << false;
    QTest::addRow("saut de ligne") << u"https://a.example/\nb"_s << false;
    QTest::addRow("NUL") << u"https://a.example/"_s + QChar(0) << false;
}

// A link is kept whole unless opening it would be unsafe.
void TstRegleVersions::liens()
{
    QFETCH(QString, lien);
    QFETCH(bool, garde);
    Json reponse = {{"mise_a_jour",
                     {{"nature", "securite"}, {"ou_telecharger", {{"web", lien.toStdString()}}}}}};
    const DecisionMiseAJour decision = orvalune::deciderMiseAJour(reponse, u"4.0.1"_s);
    QCOMPARE(decision.lienWeb(), garde ? std::optional(lien) : std::nullopt);
}

// Every text of the answer a screen shows is bounded, so one of 300,000 characters costs the
// screen no more than a sentence; an address is not a sentence and is kept whole.
void TstRegleVersions::textesDuServeurBornes()
{
    const std::string mot(300'000, 'x');
    std::string lignes;
    for (int i = 0; i < 30; ++i)
        lignes += "ligne\n";
    const std::string adresse = "https://orvalune.example/" + std::string(2000, 'a');
    Json reponse = Json::object();
    reponse["version"] = mot;
    reponse["reference"] = mot;
    reponse["mise_a_jour"] = {
        {"nature", "securite"},
        {"message", mot},
        {"motif", lignes},
        {"refus", Json::array({mot, "court"})},
        {"ou_telecharger", {{"android", adresse}, {"web", "https://w.example"}}}};
    const QString points(QChar(0x2026));
    const QString motBorne = QString(999, u'x') + points;

    const DecisionMiseAJour decision = orvalune::deciderMiseAJour(reponse, u"4.0.1"_s);
    QCOMPARE(decision.verdict(), VerdictMiseAJour::proposer);
    QCOMPARE(decision.message(), motBorne);
    QCOMPARE(decision.versionServie(), std::optional(motBorne));
    QCOMPARE(decision.refus(), (QStringList{motBorne, u"court"_s}));
    QCOMPARE(decision.motif(),
             std::optional(QStringList(orvalune::lignesServeurMaximum, u"ligne"_s).join(u'\n') +
                           points));
    QCOMPARE(decision.lienAndroid(), std::optional(QString::fromStdString(adresse)));
    QCOMPARE(decision.lienWeb(), std::optional(u"https://w.example"_s));
    QCOMPARE(orvalune::lireReferenceServie(reponse), std::optional(motBorne));
}

QTEST_GUILESS_MAIN(TstRegleVersions)
#include "tst_regle_versions.moc"
