// The real application against the demo server, as someone trying `scripts/demo` would use it:
// open the family espace, connect as Léo, visit the four tabs, refresh, log out.

#include "application_orvalune.h"
#include "etat_espace_connecte.h"
#include "pilote.h"
#include "serveur_demo_en_cours.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using orvalune::ApplicationOrvalune;
using orvalune::ConfigurationClient;
using orvalune::demo::ServeurDemoEnCours;
using orvalune::test::Pilote;

#include "modules_qml.h"

namespace {

QVariant valeur(const Pilote &pilote, const QString &nom, const char *propriete)
{
    QQuickItem *element = pilote.attendreElement(nom);
    return element ? element->property(propriete) : QVariant();
}

} // namespace

class TestApplicationDemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ApplicationOrvalune::installerPolices();
        QQuickStyle::setStyle(u"Material"_s);
    }

    void parcoursComplet()
    {
        ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE);
        QVERIFY(serveur.valide());
        QTemporaryDir dossier;
        ConfigurationClient configuration;
        configuration.adresseBase = u"https://localhost:%1"_s.arg(serveur.port());
        configuration.autoritesSupplementaires =
            QSslCertificate::fromPath(QString::fromUtf8(SERVEUR_DEMO_CA));
        configuration.dossierDonnees = dossier.path();

        ApplicationOrvalune application(configuration);
        QVERIFY(application.lancer());
        application.fenetre()->resize(900, 1100);
        const Pilote pilote(application.fenetre());

        QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
        QVERIFY(pilote.taper(u"champCode"_s, u"FAMILLE-DEMO"_s));
        QVERIFY(pilote.cliquer(u"boutonContinuer"_s));
        QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
        QVERIFY(pilote.cliquer(u"membre1"_s));
        QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
        QTRY_COMPARE(valeur(pilote, u"pointsDuCode"_s, "longueur").toInt(), 6);
        for (const QChar chiffre : u"135790"_s)
            QVERIFY(pilote.cliquer(u"touche"_s + chiffre));
        QVERIFY(pilote.cliquer(u"toucheValider"_s));
        QVERIFY(pilote.attendreEcran(u"espaceConnecte"_s));

        // Ma session: Léo's dashboard as the demo serves it.
        QObject *etat = pilote.objet(u"etatEspace"_s);
        QVERIFY(etat);
        QTRY_VERIFY(!etat->property("chargement").toBool());
        QCOMPARE(etat->property("erreur").toString(), QString());
        QCOMPARE(valeur(pilote, u"prenomTitre"_s, "text").toString(), u"Léo"_s);
        QCOMPARE(valeur(pilote, u"capitaux"_s, "valeur").toDouble(), 1075.25);
        QVERIFY(pilote.attendreElement(u"position0"_s));

        // Marché: the fourteen instruments of the demo market.
        QVERIFY(pilote.cliquer(u"boutonOngletMarche"_s));
        QTRY_COMPARE(valeur(pilote, u"listeInstruments"_s, "count").toInt(), 14);

        // Ma carte: Léo's card is frozen.
        QVERIFY(pilote.cliquer(u"boutonOngletCarte"_s));
        QVERIFY(pilote.attendreElement(u"badgeGelee"_s));

        // Profil.
        QVERIFY(pilote.cliquer(u"boutonOngletProfil"_s));
        QCOMPARE(valeur(pilote, u"prenom"_s, "text").toString(), u"Léo"_s);
        QCOMPARE(valeur(pilote, u"pieces"_s, "text").toString(), u"12 ans · enfant"_s);

        // A refresh reloads the three resources and keeps the tab.
        // Waited for by its end signal: the loading state may come and go between two polls.
        QSignalSpy fini(etat, SIGNAL(chargementFini(int)));
        QVERIFY(pilote.cliquer(u"actualiser"_s));
        QTRY_COMPARE_WITH_TIMEOUT(fini.count(), 1, 30000);
        QVERIFY(!etat->property("chargement").toBool());
        QCOMPARE(etat->property("erreur").toString(), QString());
        QCOMPARE(etat->property("onglet").toInt(),
                 static_cast<int>(orvalune::EtatEspaceConnecte::Onglet::Profil));

        // Logging out closes the session on the server: no warning, back to the espace code.
        QVERIFY(pilote.cliquer(pilote.attendreElement(u"seDeconnecter"_s)));
        QVERIFY(pilote.cliquer(pilote.attendreElement(u"confirmerSortie"_s)));
        QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
        // The snack bar is made on its first message: none was made, or it is closed.
        QObject *annonce = pilote.objet(u"annonce"_s);
        QVERIFY(!annonce || !annonce->property("opened").toBool());
    }
};

QTEST_MAIN(TestApplicationDemo)
#include "tst_application_demo.moc"
