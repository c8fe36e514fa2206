// The real client and opening controller go through the whole opening flow against the demo
// server, as a user of `scripts/demo` would.

#include "ouverture.h"
#include "serveur_demo_en_cours.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace orvalune;
using namespace orvalune::demo;

namespace {

QString texteDe(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// What a screen would see of a request made by the connected espace.
struct Issue
{
    std::optional<orvalune::Json> reponse;
    QString erreur;
};

QCoro::Task<Issue> demander(QCoro::Task<orvalune::Json> requete)
{
    Issue issue;
    try {
        issue.reponse = co_await std::move(requete);
    } catch (const ErreurApi &erreur) {
        issue.erreur = erreur.message();
    }
    co_return issue;
}

} // namespace

class TstParcoursDemo : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServeurDemoEnCours> m_serveur;

private Q_SLOTS:
    void initTestCase()
    {
        m_serveur = std::make_unique<ServeurDemoEnCours>(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE);
        QVERIFY(m_serveur->valide());
        QVERIFY(m_serveur->port() > 0);
    }

    void cleanupTestCase() { m_serveur.reset(); }

    void ouvertureComplete()
    {
        QTemporaryDir dossier;
        ConfigurationClient configuration;
        configuration.adresseBase = QStringLiteral("https://localhost:%1/").arg(m_serveur->port());
        configuration.autoritesSupplementaires =
            QSslCertificate::fromPath(QString::fromUtf8(SERVEUR_DEMO_CA));
        configuration.dossierDonnees = dossier.path();
        ClientOrvalune client(configuration);
        Ouverture ouverture(&client);

        QCoro::waitFor(ouverture.demarrer());
        QCOMPARE(ouverture.etat()->etape(), EtapeOuverture::CodeEspace);
        QVERIFY(!ouverture.etat()->message());
        QCOMPARE(ouverture.etat()->miseAJour()->verdict(), VerdictMiseAJour::rien);
        QCOMPARE(ouverture.etat()->types().size(), 5);
        QVERIFY(ouverture.etat()->referenceServie());

        QCoro::waitFor(ouverture.ouvrirAvecCodeEspace(QStringLiteral("ECOLE-DEMO"), false,
                                                      QStringLiteral("scolaire")));
        QCOMPARE(ouverture.etat()->erreur(),
                 texteDe("Cet espace est un espace scolaire : il n’ouvre pas l’espace familial."));

        QCoro::waitFor(ouverture.ouvrirAvecCodeEspace(QStringLiteral("FAMILLE-DEMO"), true,
                                                      QStringLiteral("familial")));
        const EtatOuverture &ouvert = *ouverture.etat();
        QCOMPARE(ouvert.etape(), EtapeOuverture::ChoixMembre);
        QCOMPARE(ouvert.espace()->libelle(), QStringLiteral("Famille Martin"));
        QCOMPARE(ouvert.membres().size(), 3);
        QVERIFY(ouvert.message()->startsWith(QStringLiteral("Cet appareil est reconnu")));

        const Membre leo = ouvert.membres().at(1);
        QCOMPARE(leo.prenom(), texteDe("Léo"));
        QCoro::waitFor(ouverture.choisirMembre(leo));
        QCOMPARE(ouverture.etat()->longueurCodePersonnel(), 6);

        QCoro::waitFor(ouverture.validerCodePersonnel(QStringLiteral("000000")));
        QCOMPARE(ouverture.etat()->etape(), EtapeOuverture::CodePersonnel);
        QVERIFY(ouverture.etat()->erreur());

        QCoro::waitFor(ouverture.validerCodePersonnel(QStringLiteral("135790")));
        QCOMPARE(ouverture.etat()->etape(), EtapeOuverture::Ouvert);
        QVERIFY(!ouverture.etat()->erreur());

        const Issue etat = QCoro::waitFor(demander(client.etat()));
        QVERIFY2(etat.reponse, qPrintable(etat.erreur));
        QCOMPARE(Profil::depuisJson(carteDe(champ(*etat.reponse, "profil")))->prenom(),
                 texteDe("Léo"));
        QVERIFY(Pouvoirs::depuisJson(champ(*etat.reponse, "pouvoirs")).mineur());
        const Issue carte = QCoro::waitFor(demander(client.carte()));
        QVERIFY(carte.reponse);
        const orvalune::Json &objetCarte = champ(*carte.reponse, "carte");
        QVERIFY(
            CarteBancaire::depuisJson(objetCarte.is_null() ? *carte.reponse : objetCarte).gelee());

        const std::optional<QString> avertissement = QCoro::waitFor(ouverture.seDeconnecter());
        QVERIFY(!avertissement);
        QCOMPARE(ouverture.etat()->etape(), EtapeOuverture::CodeEspace);
        QVERIFY(client.entrepot().temoins().isEmpty());

        // The session is closed on the server too: the cookies are gone and so is the access.
        const Issue apres = QCoro::waitFor(demander(client.etat()));
        QVERIFY(!apres.reponse);
        QVERIFY(!apres.erreur.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstParcoursDemo)
#include "tst_parcours_demo.moc"
