// Screenshots of every opening screen, at phone (360×740) and laptop (1366×768) sizes: the real
// application, driven against the loopback test server, its window grabbed as PNG files; the
// way in by touch, then by keyboard only, to the end of the dashboard.
//   capture_ouverture <folder>   writes <folder>/telephone/*.png and <folder>/portable/*.png
//   ORVALUNE_FACTEUR_TEXTE=<f>   the platform's text size taken as f (1 to 2) instead of read

#include "application_orvalune.h"
#include "chemins_api.h"
#include "configuration.h"
#include "donnees_test.h"
#include "facteur_texte.h"
#include "pilote.h"
#include "serveur_test.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using orvalune::ApplicationOrvalune;
using orvalune::ConfigurationClient;
using orvalune::test::donnee;
using orvalune::test::Pilote;
using orvalune::test::Reponse;
using orvalune::test::ServeurTest;
namespace chemins = orvalune::chemins;

#include "modules_qml.h"

namespace {

const QByteArray typesServis = R"({"page": {"types": [
    {"id": "familial", "libelle": "Famille"}, {"id": "individuel", "libelle": "Individuel"},
    {"id": "universitaire", "libelle": "Université"}, {"id": "associatif", "libelle": "Association"},
    {"id": "scolaire", "libelle": "École"}]}})";

class Capture
{
public:
    Capture(const QString &dossier, const QSize &taille)
        : m_dossier(dossier)
        , m_taille(taille)
    {
        QDir().mkpath(m_dossier);
    }

    // Builds the application against `serveur` at the format's size.
    Pilote lancer(const ServeurTest &serveur)
    {
        m_application.reset();
        m_donnees = std::make_unique<QTemporaryDir>();
        ConfigurationClient configuration;
        configuration.adresseBase = serveur.adresseBase();
        configuration.autoritesSupplementaires = ServeurTest::autorite();
        configuration.dossierDonnees = m_donnees->path();
        m_application = std::make_unique<ApplicationOrvalune>(configuration);
        if (!m_application->lancer())
            std::exit(EXIT_FAILURE);
        QQuickWindow *fenetre = m_application->fenetre();
        fenetre->resize(m_taille);
        if (!QTest::qWaitForWindowExposed(fenetre))
            std::exit(EXIT_FAILURE);
        return Pilote(fenetre);
    }

    // `delai`: how long a picture that keeps changing may take to settle (see imageStable).
    void prendre(const Pilote &pilote, const QString &nom,
                 std::chrono::milliseconds delai = std::chrono::seconds(3))
    {
        const QString chemin = m_dossier + u'/' + nom + u".png"_s;
        if (!pilote.imageStable(delai).save(chemin))
            std::fprintf(stderr, "capture impossible : %s\n", qPrintable(chemin));
        else
            std::printf("%s\n", qPrintable(chemin));
    }

    void finir() { m_application.reset(); }

private:
    QString m_dossier;
    QSize m_taille;
    std::unique_ptr<QTemporaryDir> m_donnees;
    std::unique_ptr<ApplicationOrvalune> m_application;
};

void exiger(bool condition, const char *etape)
{
    if (!condition) {
        std::fprintf(stderr, "échec : %s\n", etape);
        std::exit(EXIT_FAILURE);
    }
}

void parcoursOuverture(Capture &capture)
{
    ServeurTest serveur;
    Reponse lente = Reponse::json("{\"version\": \"" +
                                  QByteArray(orvalune::configuration::versionApplication) + "\"}");
    lente.attenteAvantTete = 1500ms;
    serveur.repondre("GET", chemins::version, lente);
    serveur.repondre("GET", chemins::types, Reponse::json(typesServis));
    serveur.repondre(
        "POST", chemins::espace,
        Reponse::json(
            R"({"message": "Ce code d’espace est inconnu. Vérifiez-le auprès de la personne qui a créé l’espace."})",
            401));

    const Pilote pilote = capture.lancer(serveur);
    // Its busy indicator never settles, and the check ends 1.5 s after the start: taken once the
    // screen is up.
    exiger(pilote.attendreEcran(u"ecranDeVerification"_s), "version check screen");
    capture.prendre(pilote, u"1-verification"_s, 0ms);

    exiger(pilote.attendreEcran(u"ecranCodeEspace"_s), "espace code screen");
    capture.prendre(pilote, u"2-code-espace"_s);

    exiger(pilote.cliquer(u"type_individuel"_s), "account type");
    exiger(pilote.taper(u"champCode"_s, u"FAUX-CODE"_s), "code");
    pilote.touche(Qt::Key_Return);
    exiger(pilote.attendreElement(u"bandeau"_s) != nullptr, "error banner");
    capture.prendre(pilote, u"3-code-espace-erreur"_s);

    serveur.repondre("POST", chemins::espace, Reponse::json(R"({"espace": {"id": "e1",
        "libelle": "Famille Martin", "type_compte": "familial"}, "appareil_memorise": true,
        "membres": [{"id": "m1", "prenom": "Claire", "role": "Maman", "admin": true},
                    {"id": "m2", "prenom": "élodie", "role": "Fille", "a_un_code": false},
                    {"id": "m3", "prenom": "Hugo"}]})"));
    serveur.repondre("POST", chemins::typeCodeMembre, Reponse::json(R"({"longueur": 6})"));
    exiger(pilote.taper(u"champCode"_s, u"FAM-2024"_s), "code");
    exiger(pilote.cliquer(u"boutonContinuer"_s), "Continuer");
    exiger(pilote.attendreEcran(u"ecranChoixMembre"_s), "member choice screen");
    capture.prendre(pilote, u"4-choix-membre"_s);

    exiger(pilote.cliquer(u"membre1"_s), "member");
    exiger(pilote.attendreEcran(u"ecranCodePersonnel"_s), "personal code screen");
    exiger(QTest::qWaitFor([&] {
               QQuickItem *points = pilote.element(u"pointsDuCode"_s);
               return points && points->property("longueur").toInt() == 6;
           }),
           "code length");
    exiger(pilote.cliquer(u"touche4"_s) && pilote.cliquer(u"touche2"_s), "digits");
    capture.prendre(pilote, u"5-code-personnel"_s);

    serveur.repondre("POST", chemins::connexionMembre, Reponse::json(R"({"ok": true})"));
    for (const orvalune::test::RessourceEspace &ressource : orvalune::test::ressourcesEspace)
        serveur.repondre("GET", ressource.chemin, Reponse::json("{}"));
    for (const QChar chiffre : u"1234"_s)
        exiger(pilote.cliquer(u"touche"_s + chiffre), "digit");
    exiger(pilote.cliquer(u"toucheValider"_s), "OK");
    exiger(pilote.attendreEcran(u"espaceConnecte"_s), "connected espace");

    serveur.repondre("POST", chemins::deconnexion,
                     Reponse::json(R"({"message": "Serveur en maintenance."})", 503));
    exiger(pilote.cliquer(u"boutonOngletProfil"_s), "profile tab");
    exiger(pilote.cliquer(pilote.attendreElement(u"seDeconnecter"_s)), "Se déconnecter");
    exiger(pilote.cliquer(pilote.attendreElement(u"confirmerSortie"_s)), "confirmation");
    exiger(pilote.attendreEcran(u"ecranCodeEspace"_s), "espace code screen after logout");
    capture.prendre(pilote, u"6-deconnexion-annonce"_s);
    capture.finir();
}

void parcoursMiseAJour(Capture &capture)
{
    ServeurTest serveur;
    serveur.repondre("GET", chemins::version, Reponse::json(R"({
        "version": "4.3.0", "version_minimale_securite": "4.2.0",
        "version_minimale_securite_motif": {
            "motif": "La vérification du code personnel a été renforcée.",
            "faille_permettrait": "Essayer un grand nombre de codes sans être ralenti."},
        "mise_a_jour": {"ou_telecharger": {"web": "https://orvalune.example/telecharger"},
                        "refus": ["plateforme « inconnue »", "canal de diffusion non reconnu"]}})"));
    const Pilote pilote = capture.lancer(serveur);
    exiger(pilote.attendreEcran(u"ecranMiseAJourImposee"_s), "forced update screen");
    capture.prendre(pilote, u"7-mise-a-jour"_s);
    exiger(pilote.cliquer(u"boutonTelecharger"_s), "Télécharger");
    capture.prendre(pilote, u"8-dialogue-adresse"_s);
    capture.finir();
}

// The same way through with the keyboard only: where the focus ring is drawn at each step.
void parcoursClavier(Capture &capture)
{
    ServeurTest serveur;
    serveur.repondre("GET", chemins::version,
                     Reponse::json("{\"version\": \"" +
                                   QByteArray(orvalune::configuration::versionApplication) +
                                   "\"}"));
    serveur.repondre("GET", chemins::types, Reponse::json(typesServis));
    serveur.repondre("POST", chemins::espace, Reponse::json(R"({"espace": {"id": "e1",
        "libelle": "Famille Martin", "type_compte": "familial"},
        "membres": [{"id": "m1", "prenom": "Claire", "role": "Maman", "admin": true},
                    {"id": "m2", "prenom": "élodie", "role": "Fille", "a_un_code": false}]})"));
    serveur.repondre("POST", chemins::typeCodeMembre, Reponse::json(R"({"longueur": 4})"));
    serveur.repondre("POST", chemins::connexionMembre, Reponse::json(R"({"ok": true})"));
    serveur.repondre("GET", chemins::etat, Reponse::json(R"({
        "profil": {"id": "m1", "prenom": "Claire", "age": 41, "devise_affichage": "EUR"},
        "pouvoirs": {"administrateur": true, "role": "parent"},
        "bord": {"capitaux": 12500, "capital_depart": 10000, "liquidites": 2500,
                 "valeur_positions": 10000, "capital_max": 1000000, "frais_payes": 1,
                 "positions": [{"symbole": "AIR", "nom": "Airvane", "quantite": 10,
                                "valeur": 6000}]}})"));
    serveur.repondre("GET", chemins::marche, Reponse::json(donnee(u"marche_airvane.json")));
    serveur.repondre("GET", chemins::carte,
                     Reponse::json(R"({"carte": {"numero_masque": "**** 4821",
        "titulaire": "claire", "plafond": 500, "etat": "active"}})"));

    const Pilote pilote = capture.lancer(serveur);
    exiger(pilote.attendreEcran(u"ecranCodeEspace"_s), "espace code screen");
    exiger(QTest::qWaitFor([&] {
               QQuickItem *focus = pilote.fenetre()->activeFocusItem();
               return focus && focus->objectName() == u"champCode"_s;
           }),
           "focus on the field");
    for (const char lettre : QByteArray("FAM42"))
        QTest::keyClick(pilote.fenetre(), lettre);
    pilote.touche(Qt::Key_Tab);
    pilote.touche(Qt::Key_Tab);
    capture.prendre(pilote, u"9-clavier-code-espace"_s);
    pilote.touche(Qt::Key_Return);
    exiger(pilote.attendreEcran(u"ecranChoixMembre"_s), "member choice screen");
    capture.prendre(pilote, u"10-clavier-choix-membre"_s);
    pilote.touche(Qt::Key_Return);
    exiger(pilote.attendreEcran(u"ecranCodePersonnel"_s), "personal code screen");
    exiger(QTest::qWaitFor([&] {
               QQuickItem *points = pilote.element(u"pointsDuCode"_s);
               return points && points->property("longueur").toInt() == 4;
           }),
           "code length");
    // The keys by the arrows, each typed with Space: 2, 4, then 6, 8, and "OK".
    for (const Qt::Key touche :
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Space, Qt::Key_Down, Qt::Key_Left, Qt::Key_Space})
        pilote.touche(touche);
    capture.prendre(pilote, u"11-clavier-code-personnel"_s);
    for (const Qt::Key touche : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space, Qt::Key_Down,
                                 Qt::Key_Left, Qt::Key_Space, Qt::Key_Down, Qt::Key_Right})
        pilote.touche(touche);
    capture.prendre(pilote, u"11b-clavier-valider"_s);
    pilote.touche(Qt::Key_Return);
    exiger(pilote.attendreEcran(u"espaceConnecte"_s), "connected espace");
    exiger(pilote.attendreElement(u"capitaux"_s) != nullptr, "dashboard");
    capture.prendre(pilote, u"12-clavier-espace"_s);
    for (int i = 0; i < 5; ++i)
        pilote.touche(Qt::Key_Tab);
    pilote.touche(Qt::Key_End);
    capture.prendre(pilote, u"13-clavier-session-fin"_s);
    capture.finir();
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(u"Material"_s);
    if (qEnvironmentVariableIsSet("ORVALUNE_FACTEUR_TEXTE"))
        orvalune::FacteurTexte::instance()->imposer(
            qEnvironmentVariable("ORVALUNE_FACTEUR_TEXTE").toDouble());
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"captures"_s;

    for (const auto &[nom, taille] :
         {std::pair{u"telephone"_s, QSize(360, 740)}, std::pair{u"portable"_s, QSize(1366, 768)}}) {
        Capture capture(dossier + u'/' + nom, taille);
        parcoursOuverture(capture);
        parcoursMiseAJour(capture);
        parcoursClavier(capture);
    }
    return EXIT_SUCCESS;
}
