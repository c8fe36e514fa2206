// The opening controller driven through the real API client against the loopback HTTPS server.

#include "chemins_api.h"
#include "configuration.h"
#include "json.h"
#include "ouverture.h"
#include "serveur_test.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace orvalune;
using namespace orvalune::test;
using namespace std::chrono_literals;

namespace {

const QByteArray GET = QByteArrayLiteral("GET");
const QByteArray POST = QByteArrayLiteral("POST");

const QByteArray espaceFamille = R"({"espace":{"id":"e1","libelle":"Famille Martin",
    "type_compte":"familial"},"membres":[{"id":"m1","prenom":"Camille","admin":true},
    {"id":"m2","prenom":"Léo","role":"enfant"}],"appareil_memorise":false})";

QString texteDe(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A text of the store file, "<null>" for null, so that comparisons print what they saw.
QString lu(const Json &valeur)
{
    return valeur.is_string() ? QString::fromStdString(valeur.get<std::string>())
                              : QString::fromStdString(valeur.dump())
                                    .replace(QStringLiteral("null"), QStringLiteral("<null>"));
}

QStringList idsDe(const QList<TypeDeCompte> &types)
{
    QStringList ids;
    for (const TypeDeCompte &type : types)
        ids.append(type.id());
    return ids;
}

// One controller, its client and a fresh data folder for each test.
struct Banc
{
    ServeurTest serveur;
    QTemporaryDir dossier;
    std::unique_ptr<ClientOrvalune> client;
    std::unique_ptr<Ouverture> ouverture;
    // Every state notified, in order.
    std::vector<EtatPartage> notifies;

    Banc()
    {
        ConfigurationClient configuration;
        configuration.adresseBase = serveur.adresseBase();
        configuration.autoritesSupplementaires = ServeurTest::autorite();
        configuration.dossierDonnees = dossier.path();
        configuration.echelleAttentes = 0.2;
        client = std::make_unique<ClientOrvalune>(configuration);
        ouverture = std::make_unique<Ouverture>(client.get());
        QObject::connect(ouverture.get(), &Ouverture::change, ouverture.get(),
                         [this] { notifies.push_back(ouverture->etat()); });
        serveur.repondre(GET, chemins::version,
                         Reponse::json("{\"version\":\"" +
                                       QByteArray(configuration::versionApplication) + "\"}"));
        serveur.repondre(GET, chemins::types,
                         Reponse::json(R"({"page":{"types":[{"id":"familial","libelle":"Famille"},
                                       {"id":"individuel","libelle":"Solo"}]}})"));
    }

    [[nodiscard]] const EtatOuverture &etat() const { return *ouverture->etat(); }

    [[nodiscard]] int requetesVers(const QByteArray &chemin) const
    {
        int nombre = 0;
        for (const RequeteRecue &requete : serveur.requetes())
            nombre += requete.chemin == chemin ? 1 : 0;
        return nombre;
    }

    // The store file as it is on disk; null when there is none.
    [[nodiscard]] Json fichier() const
    {
        QFile fichier(client->entrepot().fichier());
        if (!fichier.open(QIODevice::ReadOnly))
            return nullptr;
        return Json::parse(fichier.readAll().toStdString(), nullptr, false);
    }

    void demarrer() { QCoro::waitFor(ouverture->demarrer()); }

    void ouvrirFamille()
    {
        demarrer();
        serveur.repondre(POST, chemins::espace, Reponse::json(espaceFamille));
        QCoro::waitFor(ouverture->ouvrirAvecCodeEspace(QStringLiteral("FAM"), true,
                                                       QStringLiteral("familial")));
        QCOMPARE(etat().etape(), EtapeOuverture::ChoixMembre);
    }

    void choisir(int index)
    {
        serveur.repondre(POST, chemins::typeCodeMembre, Reponse::json(R"({"longueur":6})"));
        QCoro::waitFor(ouverture->choisirMembre(etat().membres().at(index)));
        QCOMPARE(etat().etape(), EtapeOuverture::CodePersonnel);
    }
};

} // namespace

class TestOuverture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demarrage()
    {
        Banc banc;
        banc.serveur.repondre(GET, chemins::version,
                              Reponse::json("{\"version\":\"" +
                                            QByteArray(configuration::versionApplication) +
                                            "\",\"reference\":\" r-42 \"}"));
        banc.demarrer();

        QCOMPARE(banc.etat().etape(), EtapeOuverture::CodeEspace);
        QVERIFY(!banc.etat().chargement());
        QCOMPARE(idsDe(banc.etat().types()),
                 (QStringList{QStringLiteral("familial"), QStringLiteral("individuel")}));
        QVERIFY(!banc.etat().erreur());
        QVERIFY(!banc.etat().message());
        QCOMPARE(banc.etat().miseAJour()->verdict(), VerdictMiseAJour::rien);
        // The reference is kept as received, untrimmed.
        QCOMPARE(banc.etat().referenceServie(), QStringLiteral(" r-42 "));
        QTRY_COMPARE(lu(banc.fichier()["reprise"]["reference_vue"]), texteDe(" r-42 "));

        // Start (loading), the types' start, the types loaded: the version step itself is silent.
        QCOMPARE(banc.notifies.size(), 3u);
        QCOMPARE(banc.notifies[0]->etape(), EtapeOuverture::VerifierVersion);
        QVERIFY(banc.notifies[0]->chargement());
        QVERIFY(banc.notifies[1]->chargement());
        QCOMPARE(banc.requetesVers(chemins::version), 1);
    }

    void demarrageVersionEchouee()
    {
        Banc banc;
        banc.serveur.repondre(GET, chemins::version,
                              Reponse::json(R"({"motif":"Maintenance en cours."})", 503));
        banc.demarrer();

        QCOMPARE(banc.etat().etape(), EtapeOuverture::CodeEspace);
        QCOMPARE(banc.etat().message(), QStringLiteral("Maintenance en cours."));
        QVERIFY(!banc.etat().erreur());
        QVERIFY(!banc.etat().miseAJour());
        QCOMPARE(banc.etat().types().size(), 2);
    }

    void demarrageImpose()
    {
        Banc banc;
        banc.serveur.repondre(GET, chemins::version,
                              Reponse::json(R"({"version":"5.0.0","reference":"r",
                                            "version_minimale_securite":"4.0.2"})"));
        banc.demarrer();

        QCOMPARE(banc.etat().etape(), EtapeOuverture::Bloque);
        QVERIFY(!banc.etat().chargement());
        QCOMPARE(banc.etat().miseAJour()->verdict(), VerdictMiseAJour::imposer);
        QCOMPARE(banc.etat().referenceServie(), QStringLiteral("r"));
        QCOMPARE(banc.requetesVers(chemins::types), 0);
        QVERIFY(banc.etat().types().isEmpty());
        QCOMPARE(banc.notifies.size(), 2u);
    }

    void typesDeCompte_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("erreur");

        const QStringList secours{QStringLiteral("familial"), QStringLiteral("individuel"),
                                  QStringLiteral("universitaire"), QStringLiteral("associatif"),
                                  QStringLiteral("scolaire")};
        QTest::addRow("liste vide")
            << QByteArray(R"({"page":{"types":[]}})") << 200 << secours << QString();
        QTest::addRow("sans page") << QByteArray("{}") << 200 << secours << QString();
        QTest::addRow("page texte")
            << QByteArray(R"({"page":"types"})") << 200 << secours << QString();
        QTest::addRow("types non liste")
            << QByteArray(R"({"page":{"types":{"id":"x"}}})") << 200 << secours << QString();
        QTest::addRow("page liste")
            << QByteArray(R"({"page":[{"id":"x","libelle":"X"},3,"y",{"cle":"z"}]})") << 200
            << QStringList{QStringLiteral("x"), QStringLiteral("z")} << QString();
        QTest::addRow("refus") << QByteArray(R"({"motif":"Hors service."})") << 500 << secours
                               << QStringLiteral("Hors service.");
    }

    void typesDeCompte()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QStringList, ids);
        QFETCH(QString, erreur);

        Banc banc;
        banc.serveur.repondre(GET, chemins::types, Reponse::json(corps, statut));
        banc.demarrer();

        QCOMPARE(banc.etat().etape(), EtapeOuverture::CodeEspace);
        QVERIFY(!banc.etat().chargement());
        QCOMPARE(idsDe(banc.etat().types()), ids);
        QCOMPARE(banc.etat().erreur().value_or(QString()), erreur);
        if (ids.size() == 5)
            QCOMPARE(banc.etat().types().at(4).libelle(), texteDe("École"));
    }

    void ouvertureRefusee_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<bool>("repriseEcrite");

        QTest::addRow("sans espace")
            << QByteArray(R"({"membres":[{"id":"m1"}]})") << 200
            << texteDe("Le serveur a répondu sans espace : ouverture impossible.") << false;
        QTest::addRow("scolaire")
            << QByteArray(
                   R"({"espace":{"id":"e","type_compte":"scolaire"},"membres":[{"id":"m"}]})")
            << 200
            << texteDe("Cet espace est un espace scolaire : il n’ouvre pas l’espace familial.")
            << false;
        QTest::addRow("sans membre")
            << QByteArray(R"({"espace":{"id":"e","libelle":"Les Dupont"},"membres":[]})") << 200
            << texteDe("Cet espace n’a encore aucun membre rattaché. Ouvrez la page d’accès du "
                       "site pour en créer un.")
            << true;
        QTest::addRow("code inconnu") << QByteArray(R"({"motif":"Code d’espace inconnu."})") << 404
                                      << texteDe("Code d’espace inconnu.") << false;
    }

    void ouvertureRefusee()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(QString, erreur);
        QFETCH(bool, repriseEcrite);

        Banc banc;
        banc.demarrer();
        banc.serveur.repondre(POST, chemins::espace, Reponse::json(corps, statut));
        banc.notifies.clear();
        QCoro::waitFor(banc.ouverture->ouvrirAvecCodeEspace(QStringLiteral("X"), false,
                                                            QStringLiteral("individuel")));

        QCOMPARE(banc.etat().etape(), EtapeOuverture::CodeEspace);
        QVERIFY(!banc.etat().chargement());
        QCOMPARE(banc.etat().erreur(), erreur);
        QVERIFY(!banc.etat().espace());
        QCOMPARE(banc.notifies.size(), 2u);
        Json reprise = banc.fichier()["reprise"];
        if (repriseEcrite) {
            // The type chosen on the screen, not the espace's own.
            QCOMPARE(lu(reprise["type_compte"]), texteDe("individuel"));
            QCOMPARE(lu(reprise["libelle_espace"]), texteDe("Les Dupont"));
        } else {
            QVERIFY(reprise["type_compte"].is_null());
        }
    }

    void ouvertureReussie()
    {
        Banc banc;
        banc.demarrer();
        banc.serveur.repondre(POST, chemins::espace,
                              Reponse::json(R"({"espace":{"id":"e1","libelle":"Famille Martin"},
                                  "membres":[{"id":"m1","prenom":"Camille"},{"prenom":"sans id"},
                                  {"membre_id":"m2"}],"appareil_memorise":true})"));
        QCoro::waitFor(banc.ouverture->ouvrirAvecCodeEspace(QStringLiteral("FAM"), true,
                                                            QStringLiteral("familial")));

        QCOMPARE(banc.etat().etape(), EtapeOuverture::ChoixMembre);
        QCOMPARE(banc.etat().espace()->libelle(), QStringLiteral("Famille Martin"));
        QCOMPARE(banc.etat().membres().size(), 2);
        QCOMPARE(banc.etat().membres().at(1).prenom(), QStringLiteral("Membre"));
        QCOMPARE(banc.etat().message(),
                 texteDe("Cet appareil est reconnu : vous n’aurez pas à retaper ce code avant "
                         "trente jours."));
        QCOMPARE(lu(banc.fichier()["reprise"]["libelle_espace"]), texteDe("Famille Martin"));
        // The message is cleared when the device is not remembered.
        banc.ouverture->revenir();
        banc.serveur.repondre(POST, chemins::espace, Reponse::json(espaceFamille));
        QCoro::waitFor(banc.ouverture->ouvrirAvecCodeEspace(QStringLiteral("FAM"), false,
                                                            QStringLiteral("familial")));
        QVERIFY(!banc.etat().message());
    }

    void choixDuMembre()
    {
        Banc banc;
        banc.ouvrirFamille();
        banc.choisir(0);
        QCOMPARE(banc.etat().longueurCodePersonnel(), 6);

        // Back, then another member whose length answer has no "longueur": the old one is gone.
        banc.ouverture->revenir();
        banc.notifies.clear();
        banc.serveur.repondre(POST, chemins::typeCodeMembre, Reponse::json("{}"));
        QCoro::waitFor(banc.ouverture->choisirMembre(banc.etat().membres().at(1)));
        QCOMPARE(banc.etat().membreChoisi()->id(), QStringLiteral("m2"));
        QVERIFY(!banc.etat().longueurCodePersonnel());
        QCOMPARE(banc.notifies.size(), 2u);
        QVERIFY(!banc.notifies[0]->longueurCodePersonnel());
        QVERIFY(!banc.notifies[0]->chargement());
    }

    void longueurEnEchecSilencieuse()
    {
        Banc banc;
        banc.ouvrirFamille();
        banc.notifies.clear();
        banc.serveur.repondre(POST, chemins::typeCodeMembre,
                              Reponse::json(R"({"motif":"Non."})", 403));
        QCoro::waitFor(banc.ouverture->choisirMembre(banc.etat().membres().at(0)));

        QCOMPARE(banc.notifies.size(), 1u);
        QVERIFY(!banc.etat().erreur());
        QVERIFY(!banc.etat().longueurCodePersonnel());
    }

    void longueurDUnAutreMembreIgnoree()
    {
        Banc banc;
        banc.ouvrirFamille();
        // The first member's answer comes late, after the second member was chosen.
        banc.serveur.repondre(POST, chemins::typeCodeMembre, [](const RequeteRecue &requete) {
            Reponse reponse = Reponse::json(R"({"longueur":4})");
            if (requete.corps.contains("m1")) {
                reponse.corps = R"({"longueur":8})";
                reponse.attenteAvantTete = 400ms;
            }
            return reponse;
        });
        auto premier = banc.ouverture->choisirMembre(banc.etat().membres().at(0));
        banc.ouverture->revenir();
        auto second = banc.ouverture->choisirMembre(banc.etat().membres().at(1));
        QCoro::waitFor(second);
        QCOMPARE(banc.etat().longueurCodePersonnel(), 4);
        QCoro::waitFor(premier);
        QCOMPARE(banc.etat().membreChoisi()->id(), QStringLiteral("m2"));
        QCOMPARE(banc.etat().longueurCodePersonnel(), 4);
    }

    void codePersonnel()
    {
        Banc banc;
        banc.ouvrirFamille();
        banc.choisir(1);

        banc.serveur.repondre(POST, chemins::connexionMembre,
                              Reponse::json(R"({"motif":"Code incorrect."})", 401));
        QCoro::waitFor(banc.ouverture->validerCodePersonnel(QStringLiteral("000000")));
        QCOMPARE(banc.etat().etape(), EtapeOuverture::CodePersonnel);
        QCOMPARE(banc.etat().erreur(), QStringLiteral("Code incorrect."));
        QVERIFY(!banc.etat().chargement());
        QVERIFY(banc.fichier()["reprise"]["dernier_membre_id"].is_null());

        banc.serveur.repondre(POST, chemins::connexionMembre, Reponse::json("{}"));
        banc.notifies.clear();
        QCoro::waitFor(banc.ouverture->validerCodePersonnel(QStringLiteral("135790")));
        QCOMPARE(banc.etat().etape(), EtapeOuverture::Ouvert);
        QVERIFY(!banc.etat().chargement());
        QVERIFY(!banc.etat().erreur());
        QCOMPARE(banc.notifies.size(), 2u);
        QVERIFY(banc.notifies[0]->chargement());
        QVERIFY(!banc.notifies[0]->erreur());

        Json reprise = banc.fichier()["reprise"];
        QCOMPARE(lu(reprise["dernier_membre_id"]), texteDe("m2"));
        QCOMPARE(lu(reprise["dernier_membre_prenom"]), texteDe("Léo"));
        QCOMPARE(lu(reprise["type_compte"]), texteDe("familial"));
        QCOMPARE(lu(reprise["libelle_espace"]), texteDe("Famille Martin"));
        QVERIFY(reprise["reference_vue"].is_null());
        const RequeteRecue derniere = banc.serveur.requetes().last();
        QCOMPARE(lu(Json::parse(derniere.corps.toStdString())["code_personnel"]),
                 texteDe("135790"));
    }

    void codeSansMembreNeFaitRien()
    {
        Banc banc;
        banc.demarrer();
        banc.notifies.clear();
        const qsizetype avant = banc.serveur.nombreRequetes();
        QCoro::waitFor(banc.ouverture->validerCodePersonnel(QStringLiteral("1234")));
        QVERIFY(banc.notifies.empty());
        QCOMPARE(banc.serveur.nombreRequetes(), avant);
    }

    void revenirSelonEtape()
    {
        Banc banc;
        // verifierVersion, then codeEspace: nothing happens.
        banc.ouverture->revenir();
        QVERIFY(banc.notifies.empty());
        banc.ouvrirFamille();
        banc.ouverture->revenir();
        QCOMPARE(banc.etat().etape(), EtapeOuverture::CodeEspace);
        QVERIFY(banc.etat().membres().isEmpty());
        banc.notifies.clear();
        banc.ouverture->revenir();
        QVERIFY(banc.notifies.empty());

        banc.serveur.repondre(POST, chemins::espace, Reponse::json(espaceFamille));
        QCoro::waitFor(banc.ouverture->ouvrirAvecCodeEspace(QStringLiteral("FAM"), true,
                                                            QStringLiteral("familial")));
        banc.choisir(0);
        banc.serveur.repondre(POST, chemins::connexionMembre,
                              Reponse::json(R"({"motif":"Non."})", 401));
        QCoro::waitFor(banc.ouverture->validerCodePersonnel(QStringLiteral("1")));
        banc.ouverture->revenir();
        QCOMPARE(banc.etat().etape(), EtapeOuverture::ChoixMembre);
        QVERIFY(!banc.etat().erreur());
        QCOMPARE(banc.etat().membres().size(), 2);

        banc.choisir(0);
        banc.serveur.repondre(POST, chemins::connexionMembre, Reponse::json("{}"));
        QCoro::waitFor(banc.ouverture->validerCodePersonnel(QStringLiteral("2468")));
        QCOMPARE(banc.etat().etape(), EtapeOuverture::Ouvert);
        banc.notifies.clear();
        banc.ouverture->revenir();
        QVERIFY(banc.notifies.empty());
        QCOMPARE(banc.etat().etape(), EtapeOuverture::Ouvert);
    }

    void revenirBloque()
    {
        Banc banc;
        banc.serveur.repondre(GET, chemins::version,
                              Reponse::json(R"({"version_minimale_securite":"9.0.0"})"));
        banc.demarrer();
        banc.notifies.clear();
        banc.ouverture->revenir();
        QVERIFY(banc.notifies.empty());
        QCOMPARE(banc.etat().etape(), EtapeOuverture::Bloque);
    }

    void deconnexion_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("avertissement");
        QTest::addRow("acceptée") << 200 << QString();
        QTest::addRow("refusée")
            << 500
            << texteDe("La session n’a pas pu être fermée sur le serveur (Session déjà close.). "
                       "Elle expirera d’elle-même.");
    }

    void deconnexion()
    {
        QFETCH(int, statut);
        QFETCH(QString, avertissement);

        Banc banc;
        banc.ouvrirFamille();
        banc.serveur.repondre(POST, chemins::typeCodeMembre,
                              Reponse::json(R"({"longueur":4})")
                                  .avecEntete("Set-Cookie", "sid=abc; Max-Age=3600; Path=/"));
        QCoro::waitFor(banc.ouverture->choisirMembre(banc.etat().membres().at(0)));
        banc.serveur.repondre(POST, chemins::connexionMembre, Reponse::json("{}"));
        QCoro::waitFor(banc.ouverture->validerCodePersonnel(QStringLiteral("2468")));
        QCOMPARE(banc.etat().etape(), EtapeOuverture::Ouvert);
        QVERIFY(QFile::exists(banc.client->entrepot().fichier()));
        QCOMPARE(banc.client->entrepot().temoins().size(), 1);

        banc.serveur.repondre(POST, chemins::deconnexion,
                              Reponse::json(R"({"motif":"Session déjà close."})", statut));
        const std::optional<QString> recu = QCoro::waitFor(banc.ouverture->seDeconnecter());

        QCOMPARE(recu.value_or(QString()), avertissement);
        QCOMPARE(recu.has_value(), !avertissement.isEmpty());
        const EtatOuverture &etat = banc.etat();
        QCOMPARE(etat.etape(), EtapeOuverture::CodeEspace);
        QVERIFY(!etat.chargement());
        QVERIFY(!etat.erreur() && !etat.message() && !etat.espace() && !etat.membreChoisi());
        QVERIFY(!etat.longueurCodePersonnel() && !etat.miseAJour() && !etat.referenceServie());
        QVERIFY(etat.membres().isEmpty());
        QCOMPARE(etat.types().size(), 2);
        QVERIFY(banc.client->entrepot().temoins().isEmpty());
        QCOMPARE(banc.client->entrepot().reprise(), Reprise{});
        QTRY_VERIFY(!QFile::exists(banc.client->entrepot().fichier()));
    }

    void listesNotifieesSeulementQuandRemplacees()
    {
        // QML rebuilds chips and member rows on these signals: other changes must not fire them.
        Banc banc;
        QSignalSpy types(banc.ouverture.get(), &Ouverture::typesChange);
        QSignalSpy membres(banc.ouverture.get(), &Ouverture::membresChange);
        banc.ouvrirFamille();
        QCOMPARE(types.size(), 1);
        QCOMPARE(membres.size(), 1);
        banc.choisir(0);
        banc.ouverture->revenir();
        QCOMPARE(types.size(), 1);
        QCOMPARE(membres.size(), 1);
        banc.ouverture->revenir();
        QCOMPARE(membres.size(), 2);
        QVERIFY(banc.ouverture->membres().isEmpty());
    }

    void avertissementVersQml()
    {
        Banc banc;
        banc.serveur.repondre(POST, chemins::deconnexion, Reponse::json("{}", 502));
        QSignalSpy avertissements(banc.ouverture.get(), &Ouverture::avertissementDeconnexion);
        banc.ouverture->lancerSeDeconnecter();
        QVERIFY(avertissements.wait(5000));
        QVERIFY(avertissements.at(0).at(0).toString().contains(QStringLiteral("(502)")));
    }

    void fermetureEnCoursDeRoute()
    {
        // The application closes while the espace request waits: the client is closed, then the
        // controller destroyed; nothing may touch them afterwards.
        Banc banc;
        banc.demarrer();
        Reponse lente = Reponse::json(espaceFamille);
        lente.attenteAvantTete = 300ms;
        banc.serveur.repondre(POST, chemins::espace, lente);
        banc.ouverture->lancerOuvrirAvecCodeEspace(QStringLiteral("FAM"), true,
                                                   QStringLiteral("familial"));
        QVERIFY(banc.serveur.attendreRequetes(3));
        banc.client->fermer();
        banc.ouverture.reset();
        // The aborted request ends and the operation resumes with the controller gone: wait until
        // its reply is gone too, and its deferred deletion done.
        QTRY_VERIFY_WITH_TIMEOUT(banc.client->echangesEnCours() == 0, 10000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        banc.client.reset();
    }
};

QTEST_GUILESS_MAIN(TestOuverture)
#include "tst_ouverture.moc"
