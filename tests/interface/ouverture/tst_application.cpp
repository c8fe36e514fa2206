// The application root driven as a user would, against the loopback HTTPS test server: from
// start-up through the opening screens to the member's espace and back through logout, the
// imposed update, and the order of things when the application closes.

#include "application_orvalune.h"
#include "chemins_api.h"
#include "configuration.h"
#include "donnees_test.h"
#include "ecrans_etapes.h"
#include "pilote.h"
#include "serveur_test.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <memory>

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

const QByteArray versionAJour = "{\"version\": \"" +
                                QByteArray(orvalune::configuration::versionApplication) +
                                "\", \"version_minimale_securite\": \"4.0.0\"}";
const QByteArray espaceOuvert = R"({"espace": {"id": "e1", "libelle": "Famille Martin",
    "type_compte": "familial"}, "appareil_memorise": true, "membres": [
    {"id": "m1", "prenom": "Claire", "role": "Maman", "admin": true},
    {"id": "m2", "prenom": "léo", "role": "Fils", "a_un_code": false}]})";

QJsonObject corpsJson(const orvalune::test::RequeteRecue &requete)
{
    return QJsonDocument::fromJson(requete.corps).object();
}

// The last request received on that path.
orvalune::test::RequeteRecue derniere(const ServeurTest &serveur, const QByteArray &chemin)
{
    const auto requetes = serveur.requetes();
    for (auto it = requetes.crbegin(); it != requetes.crend(); ++it) {
        if (it->chemin == chemin)
            return *it;
    }
    return {};
}

qsizetype nombreSur(const ServeurTest &serveur, const QByteArray &chemin)
{
    qsizetype nombre = 0;
    for (const auto &requete : serveur.requetes())
        nombre += requete.chemin == chemin ? 1 : 0;
    return nombre;
}

// A property of the visible item of that objectName; invalid while there is none.
QVariant valeur(const Pilote &pilote, const QString &nom, const char *propriete)
{
    QQuickItem *element = pilote.element(nom);
    return element ? element->property(propriete) : QVariant();
}

// Whether the item or one of its descendants is something to act on.
bool contientUnControle(QQuickItem *element)
{
    if (element->inherits("QQuickAbstractButton") || element->inherits("QQuickTextInput") ||
        element->inherits("QQuickTextEdit"))
        return true;
    const QList<QQuickItem *> enfants = element->childItems();
    for (QQuickItem *enfant : enfants) {
        if (contientUnControle(enfant))
            return true;
    }
    return false;
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void policesAGraissesReelles();
    void chaqueEtapeASonEcran();
    void premierEcranAvantToutServeur();
    void demarrageDesLaPremiereImage();
    void parcoursJusquALEspaceEtRetour();
    void miseAJourImposee();
    void fermetureFermeLeClientAvantLeControleur();

private:
    ConfigurationClient configuration(const QString &adresse) const;
    // Builds the root and its window; the controller starts once the first frame is shown.
    Pilote lancer(const QString &adresse);

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<ApplicationOrvalune> m_application;
};

void TestApplication::initTestCase()
{
    ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(u"Material"_s);
}

void TestApplication::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
}

void TestApplication::cleanup()
{
    m_application.reset();
    m_dossier.reset();
}

ConfigurationClient TestApplication::configuration(const QString &adresse) const
{
    ConfigurationClient configuration;
    configuration.adresseBase = adresse;
    configuration.autoritesSupplementaires = ServeurTest::autorite();
    configuration.dossierDonnees = m_dossier->path();
    configuration.echelleAttentes = 0.2;
    return configuration;
}

Pilote TestApplication::lancer(const QString &adresse)
{
    m_application = std::make_unique<ApplicationOrvalune>(configuration(adresse));
    if (!m_application->lancer())
        return Pilote(nullptr);
    QQuickWindow *fenetre = m_application->fenetre();
    // Tall enough for every opening screen to fit without scrolling.
    fenetre->resize(900, 1100);
    return Pilote(fenetre);
}

// A step added to the enum without its row in the table would leave the verification screen on
// view for ever; a row naming a file the module lacks would show nothing.
void TestApplication::chaqueEtapeASonEcran()
{
    const QMetaEnum etapes = QMetaEnum::fromType<orvalune::EtapesOuverture::Etape>();
    for (int i = 0; i < etapes.keyCount(); ++i) {
        const auto etape = static_cast<orvalune::EtapesOuverture::Etape>(etapes.value(i));
        const QString ecran = orvalune::EcransEtapes::ecran(etape);
        if (etape == orvalune::EtapesOuverture::Etape::VerifierVersion) {
            QVERIFY(ecran.isEmpty());
            continue;
        }
        QVERIFY2(!ecran.isEmpty(), etapes.key(i));
        QVERIFY2(QFile::exists(u":/Orvalune/Application/"_s + ecran), qPrintable(ecran));
        const QString suivant = orvalune::EcransEtapes::ecranSuivant(etape);
        QVERIFY2(suivant.isEmpty() || QFile::exists(u":/Orvalune/Application/"_s + suivant),
                 qPrintable(suivant));
    }
}

void TestApplication::policesAGraissesReelles()
{
    // Four real weights ship inside the executable, each with digits of one width, and each
    // weight the screens ask for lands on its own face instead of a synthetic one.
    const QList<std::pair<QFont::Weight, QString>> graisses{{QFont::Normal, u"Regular"_s},
                                                            {QFont::Medium, u"Medium"_s},
                                                            {QFont::Bold, u"Bold"_s},
                                                            {QFont::Black, u"Black"_s}};
    for (const auto &[graisse, style] : graisses) {
        QVERIFY(QFile::exists(u":/polices/Roboto-"_s + style + u".ttf"_s));
        QFont police(u"Roboto"_s);
        police.setPixelSize(20);
        police.setWeight(graisse);
        const QRawFont brute = QRawFont::fromFont(police);
        QCOMPARE(brute.familyName(), u"Roboto"_s);
        QCOMPARE(brute.weight(), int(graisse));
        const QFontMetricsF mesures(police);
        const qreal largeur = mesures.horizontalAdvance(u'0');
        for (const QChar chiffre : u"123456789"_s)
            QCOMPARE(mesures.horizontalAdvance(chiffre), largeur);
        for (const char16_t signe : {u'’', u'«', u'»', u'\u202F', u'\u2212', u'•', u'·', u'€'})
            QVERIFY2(brute.supportsCharacter(QChar(signe)), qPrintable(style));
    }
    QCOMPARE(QGuiApplication::font().family(), u"Roboto"_s);
}

void TestApplication::premierEcranAvantToutServeur()
{
    ServeurTest serveur;
    Reponse lente = Reponse::json(versionAJour);
    lente.attenteAvantTete = 800ms;
    serveur.repondre("GET", chemins::version, lente);
    serveur.repondre("GET", chemins::types, Reponse::json(donnee(u"types.json")));

    const Pilote pilote = lancer(serveur.adresseBase());
    QVERIFY(pilote.fenetre());
    QCOMPARE(pilote.fenetre()->title(), u"ORVALUNE"_s);

    // Nothing is asked before the first frame.
    QCOMPARE(pilote.nomEcran(), u"ecranDeVerification"_s);
    QCOMPARE(serveur.nombreRequetes(), 0);
    QVERIFY(!contientUnControle(pilote.ecran()));
    QVERIFY(pilote.element(u"avisSimulateur"_s));

    QVERIFY(QTest::qWaitForWindowExposed(pilote.fenetre()));
    QVERIFY(serveur.attendreRequetes(1));
    QCOMPARE(serveur.requetes().constFirst().chemin, chemins::version);
    QCOMPARE(pilote.nomEcran(), u"ecranDeVerification"_s);

    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QCOMPARE(nombreSur(serveur, chemins::version), 1);
    QVERIFY(pilote.element(u"type_associatif"_s));
}

// Drawn on the UI thread (the software scene graph), the first frame starts the controller
// before anything else runs there: the spinner's next frame, drawn at once, must not hold the
// version check back. Drawn on a render thread, the start comes through the UI thread's queue.
void TestApplication::demarrageDesLaPremiereImage()
{
    ServeurTest serveur;
    serveur.repondre("GET", chemins::version, Reponse::json(versionAJour));
    serveur.repondre("GET", chemins::types, Reponse::json(donnee(u"types.json")));

    const Pilote pilote = lancer(serveur.adresseBase());
    QQuickWindow *fenetre = pilote.fenetre();
    QVERIFY(fenetre);
    QVERIFY(!m_application->ouverture()->chargement());
    struct Vu
    {
        bool image = false;
        bool surLeFilDeLInterface = false;
        bool demarre = false;
    };
    auto vu = std::make_shared<Vu>();
    // Connected after the root's own connection, so called after it within the same swap.
    connect(
        fenetre, &QQuickWindow::frameSwapped, fenetre,
        [vu, ouverture = m_application->ouverture()] {
            if (vu->image)
                return;
            vu->image = true;
            vu->surLeFilDeLInterface = QThread::currentThread() == ouverture->thread();
            if (vu->surLeFilDeLInterface)
                vu->demarre = ouverture->chargement();
        },
        Qt::DirectConnection);

    QTRY_VERIFY(vu->image);
    if (vu->surLeFilDeLInterface)
        QVERIFY(vu->demarre);
    QVERIFY(serveur.attendreRequetes(1));
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
}

void TestApplication::parcoursJusquALEspaceEtRetour()
{
    ServeurTest serveur;
    serveur.repondre("GET", chemins::version, Reponse::json(versionAJour));
    serveur.repondre("GET", chemins::types, Reponse::json(donnee(u"types.json")));
    serveur.repondre("POST", chemins::espace,
                     Reponse::json(R"({"message": "Code d’espace inconnu."})", 401));

    const Pilote pilote = lancer(serveur.adresseBase());
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    const QPointer<QQuickItem> ecranCode = pilote.ecran();

    // A refused code: the same screen stays, with the error, an empty field and the choices.
    QVERIFY(pilote.cliquer(u"type_individuel"_s));
    QVERIFY(pilote.taper(u"champCode"_s, u"  fam 42  "_s));
    pilote.touche(Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return nombreSur(serveur, chemins::espace) == 1; }));
    QJsonObject corps = corpsJson(derniere(serveur, chemins::espace));
    QCOMPARE(corps.value(u"code_espace"_s).toString(), u"fam 42"_s);
    QCOMPARE(corps.value(u"type_compte"_s).toString(), u"individuel"_s);
    QCOMPARE(corps.value(u"se_souvenir"_s).toBool(), true);

    QTRY_COMPARE(valeur(pilote, u"bandeau"_s, "texte").toString(), u"Code d’espace inconnu."_s);
    QCOMPARE(valeur(pilote, u"bandeau"_s, "style").toString(), u"erreur"_s);
    QCOMPARE(pilote.ecran(), ecranCode.data());
    QCOMPARE(valeur(pilote, u"champCode"_s, "text").toString(), QString());
    QVERIFY(valeur(pilote, u"type_individuel"_s, "choisie").toBool());
    QVERIFY(!valeur(pilote, u"type_familial"_s, "choisie").toBool());

    // The espace opens: the members, with the recognised-device sentence.
    serveur.repondre("POST", chemins::espace, Reponse::json(espaceOuvert));
    QVERIFY(pilote.cliquer(u"caseSeSouvenir"_s));
    QVERIFY(pilote.taper(u"champCode"_s, u"FAM42"_s));
    QVERIFY(pilote.cliquer(u"boutonContinuer"_s));
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    QVERIFY(ecranCode.isNull());
    corps = corpsJson(derniere(serveur, chemins::espace));
    QCOMPARE(corps.value(u"code_espace"_s).toString(), u"FAM42"_s);
    QCOMPARE(corps.value(u"se_souvenir"_s).toBool(), false);
    QCOMPARE(valeur(pilote, u"sousTitreCoquille"_s, "text").toString(),
             u"Espace « Famille Martin »"_s);
    QCOMPARE(valeur(pilote, u"bandeau"_s, "style").toString(), u"information"_s);
    QCOMPARE(
        valeur(pilote, u"bandeau"_s, "texte").toString(),
        u"Cet appareil est reconnu : vous n’aurez pas à retaper ce code avant trente jours."_s);
    QVERIFY(pilote.element(u"membre1"_s));

    // "Retour" leads back to a fresh espace code screen; opening again shows the members.
    QVERIFY(pilote.cliquer(u"boutonRetour"_s));
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QVERIFY(valeur(pilote, u"type_familial"_s, "choisie").toBool());
    QVERIFY(pilote.taper(u"champCode"_s, u"FAM42"_s));
    QVERIFY(pilote.cliquer(u"boutonContinuer"_s));
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));

    // The member without a code chooses, learns the length of the code, and mistypes it.
    serveur.repondre("POST", chemins::typeCodeMembre, Reponse::json(R"({"longueur": 6})"));
    serveur.repondre("POST", chemins::connexionMembre,
                     Reponse::json(R"({"message": "Code personnel incorrect."})", 401));
    QVERIFY(pilote.cliquer(u"membre1"_s));
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QCOMPARE(valeur(pilote, u"titreCoquille"_s, "text").toString(), u"léo"_s);
    QQuickItem *points = pilote.element(u"pointsDuCode"_s);
    QTRY_COMPARE(points->property("longueur").toInt(), 6);
    for (const QChar chiffre : u"135791"_s)
        QVERIFY(pilote.cliquer(u"touche"_s + chiffre));
    QVERIFY(pilote.cliquer(u"toucheValider"_s));
    QTRY_COMPARE(valeur(pilote, u"bandeau"_s, "texte").toString(), u"Code personnel incorrect."_s);
    QCOMPARE(pilote.nomEcran(), u"ecranCodePersonnel"_s);
    QCOMPARE(points->property("saisis").toInt(), 0);
    QVERIFY(valeur(pilote, u"touche5"_s, "enabled").toBool());

    // The right code opens the member's espace.
    serveur.repondre("POST", chemins::connexionMembre, Reponse::json(R"({"ok": true})"));
    for (const orvalune::test::RessourceEspace &ressource : orvalune::test::ressourcesEspace)
        serveur.repondre("GET", ressource.chemin, Reponse::json("{}"));
    for (const QChar chiffre : u"135790"_s)
        QVERIFY(pilote.cliquer(u"touche"_s + chiffre));
    QVERIFY(pilote.cliquer(u"toucheValider"_s));
    QVERIFY(pilote.attendreEcran(u"espaceConnecte"_s));
    corps = corpsJson(derniere(serveur, chemins::connexionMembre));
    QCOMPARE(corps.value(u"code_personnel"_s).toString(), u"135790"_s);
    QCOMPARE(corps.value(u"membre_id"_s).toString(), u"m2"_s);

    // Logging out from the profile tab when the server cannot close the session: back to the
    // espace code screen, with the warning in the snack bar above it.
    serveur.repondre("POST", chemins::deconnexion,
                     Reponse::json(R"({"message": "Serveur en maintenance."})", 503));
    QVERIFY(pilote.cliquer(u"boutonOngletProfil"_s));
    QVERIFY(pilote.cliquer(pilote.attendreElement(u"seDeconnecter"_s)));
    QVERIFY(pilote.cliquer(pilote.attendreElement(u"confirmerSortie"_s)));
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QObject *annonce = pilote.objet(u"annonce"_s);
    QVERIFY(annonce);
    QTRY_VERIFY(annonce->property("opened").toBool());
    QCOMPARE(annonce->property("texte").toString(),
             u"La session n’a pas pu être fermée sur le serveur (Serveur en maintenance.). "
             u"Elle expirera d’elle-même."_s);
    QVERIFY(pilote.element(u"texteAnnonce"_s));
    QVERIFY(pilote.element(u"type_associatif"_s));
    QVERIFY(valeur(pilote, u"type_familial"_s, "choisie").toBool());
    QCOMPARE(nombreSur(serveur, chemins::deconnexion), 1);
}

void TestApplication::miseAJourImposee()
{
    ServeurTest serveur;
    serveur.repondre("GET", chemins::version, Reponse::json(donnee(u"version_imposee.json")));
    serveur.repondre("GET", chemins::types, Reponse::json(donnee(u"types.json")));

    const Pilote pilote = lancer(serveur.adresseBase());
    QVERIFY(pilote.attendreEcran(u"ecranMiseAJourImposee"_s));
    QCOMPARE(valeur(pilote, u"boutonOuvrirSite"_s, "text").toString(), u"Ouvrir localhost"_s);
    QCOMPARE(pilote.element(u"ligneVersionInstallee"_s)
                 ->findChild<QQuickItem *>(u"valeur"_s)
                 ->property("text")
                 .toString(),
             QString::fromLatin1(orvalune::configuration::versionApplication));
    QVERIFY(pilote.element(u"titreMotif"_s));
    QVERIFY(pilote.element(u"refus0"_s));

    QVERIFY(pilote.cliquer(u"boutonTelecharger"_s));
    QObject *dialogue = pilote.objet(u"dialogueAdresse"_s);
    QVERIFY(dialogue);
    QTRY_VERIFY(dialogue->property("opened").toBool());
    QCOMPARE(dialogue->property("adresse").toString(), u"https://orvalune.example/telecharger"_s);

    // The start-up is over and ended on the blocked step: it never goes on to the account types.
    orvalune::Ouverture *ouverture = m_application->ouverture();
    QCOMPARE(ouverture->etape(), orvalune::EtapeOuverture::Bloque);
    QVERIFY(!ouverture->chargement());
    // Whatever the click set off has run once the window has drawn a frame after it.
    QSignalSpy image(pilote.fenetre(), &QQuickWindow::frameSwapped);
    pilote.fenetre()->update();
    QVERIFY(image.wait());
    QCOMPARE(pilote.nomEcran(), u"ecranMiseAJourImposee"_s);
    // No request is on its way either, so the server's count below is final.
    QCOMPARE(m_application->client()->echangesEnCours(), 0);
    QCOMPARE(nombreSur(serveur, chemins::types), 0);
}

void TestApplication::fermetureFermeLeClientAvantLeControleur()
{
    // A port that never answers keeps the version check in flight.
    orvalune::test::PortMuet muet;
    const Pilote pilote = lancer(u"https://localhost:%1"_s.arg(muet.port()));
    QVERIFY(QTest::qWaitForWindowExposed(pilote.fenetre()));
    // The version request has gone out (its exchange exists, unanswered): the check is in flight.
    QTRY_VERIFY_WITH_TIMEOUT(m_application->client()->echangesEnCours() > 0, 10000);
    QCOMPARE(pilote.nomEcran(), u"ecranDeVerification"_s);

    // Each notification read while the controller is still there.
    QList<orvalune::EtapeOuverture> etapes;
    orvalune::Ouverture *ouverture = m_application->ouverture();
    connect(ouverture, &orvalune::Ouverture::change, this,
            [&] { etapes.append(ouverture->etape()); });
    m_application.reset();

    // Closing the client ended the request while the controller could still take the failure,
    // and the start-up went on to the espace code step before the controller went away.
    QVERIFY(!etapes.isEmpty());
    QCOMPARE(etapes.constLast(), orvalune::EtapeOuverture::CodeEspace);
}

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
