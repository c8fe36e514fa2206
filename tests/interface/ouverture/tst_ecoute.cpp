// What a screen reader user hears, from start-up to logout, measured with Orca itself: the real
// window against the loopback HTTPS test server, driven by keys only, with Orca listening through
// the AT-SPI bridge and every sentence it speaks captured. Run under a virtual display with its
// own D-Bus session and accessibility bus (tests/interface/espace/sous_atspi.sh, or
// scripts/ecouter); skipped where Orca or the bridge is missing.

#include "application_orvalune.h"
#include "chemins_api.h"
#include "configuration.h"
#include "donnees_test.h"
#include "etat_espace_connecte.h"
#include "pilote.h"
#include "serveur_test.h"

#include <QAccessible>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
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
    {"id": "familial", "libelle": "Famille"}, {"id": "individuel", "libelle": "Individuel"}]}})";
const QByteArray espaceOuvert = R"({"espace": {"id": "e1", "libelle": "Famille Martin",
    "type_compte": "familial"}, "membres": [
    {"id": "m1", "prenom": "Camille", "role": "Maman", "admin": true},
    {"id": "m2", "prenom": "Léo", "role": "Fils"}]})";
const QByteArray etatServi = R"({
    "profil": {"id": "m1", "prenom": "Camille", "age": 12, "devise_affichage": "EUR"},
    "pouvoirs": {"administrateur": false, "mineur": true, "role": "enfant"},
    "bord": {"capitaux": 12345.5, "capital_depart": 10000, "liquidites": 2500,
             "valeur_positions": 10000, "capital_max": 1000000, "frais_payes": 1,
             "impots_payes": 0,
             "positions": [{"symbole": "AIR", "nom": "Airvane", "quantite": 10, "valeur": 6000}]}})";

// Loaded by Orca at start-up from its settings folder: every sentence it speaks goes, as it is
// spoken, to the file named by ORVALUNE_PAROLE_ORCA (its debug file is written in blocks, too
// late to wait on); no speech server is started; positions in lists are spoken; a line marks the
// moment Orca listens.
constexpr auto personnalisation = R"(import logging
import os
import orca.debug
import orca.settings

orca.settings.speechServerFactory = "aucune"
orca.settings.speechFactoryModules = []
# Orca says where an item stands in its list ("2 sur 4") only when its user asks for it.
orca.settings.enablePositionSpeaking = True

_sortie = logging.FileHandler(os.environ["ORVALUNE_PAROLE_ORCA"], encoding="utf-8")
_sortie.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(_sortie)

_println = orca.debug.println
def _marquer(niveau, texte="", *autres, **nommes):
    _println(niveau, texte, *autres, **nommes)
    if "Starting ATSPI registry" in str(texte):
        logging.getLogger("speech").info("ORCA PRET")
orca.debug.println = _marquer
)";

// Orca 43, headless, in this process's D-Bus session: started and stopped by the test, never by
// name (another Orca of the same user is left alone).
class Orca
{
public:
    bool demarrer(const QString &dossier)
    {
        const QString programme = QStandardPaths::findExecutable(u"orca"_s);
        if (programme.isEmpty())
            return false;
        m_parole = dossier + u"/parole.txt"_s;
        QDir().mkpath(dossier + u"/donnees/orca"_s);
        QFile script(dossier + u"/donnees/orca/orca-customizations.py"_s);
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(personnalisation);
        script.close();
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(u"ORVALUNE_PAROLE_ORCA"_s, m_parole);
        environnement.insert(u"XDG_DATA_HOME"_s, dossier + u"/donnees"_s);
        environnement.insert(u"XDG_CONFIG_HOME"_s, dossier + u"/config"_s);
        environnement.insert(u"XDG_CACHE_HOME"_s, dossier + u"/cache"_s);
        // Orca's own words (role names, "1 sur 4") in French, as a French user hears them.
        environnement.insert(u"LANGUAGE"_s, u"fr"_s);
        m_processus.setProcessEnvironment(environnement);
        m_processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processus.setStandardOutputFile(QProcess::nullDevice());
        m_processus.start(programme, {u"--debug-file="_s + dossier + u"/orca-debug.txt"_s});
        if (!m_processus.waitForStarted())
            return false;
        const bool fini = QTest::qWaitFor(
            [this] {
                return m_processus.state() != QProcess::Running ||
                       lignes().contains(u"ORCA PRET"_s);
            },
            60000);
        return fini && m_processus.state() == QProcess::Running;
    }

    ~Orca()
    {
        if (m_processus.state() == QProcess::NotRunning)
            return;
        m_processus.terminate();
        if (!m_processus.waitForFinished(5000)) {
            m_processus.kill();
            m_processus.waitForFinished();
        }
    }

    // Every line written so far.
    [[nodiscard]] QStringList lignes() const
    {
        QFile fichier(m_parole);
        if (!fichier.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(fichier.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // What was spoken from line `depuis` on: the text of each "SPEECH OUTPUT" line.
    [[nodiscard]] QStringList paroles(qsizetype depuis = 0) const
    {
        static const QRegularExpression sortie(u"^SPEECH OUTPUT: '(.*)'"_s);
        QStringList dites;
        const QStringList toutes = lignes();
        for (qsizetype i = depuis; i < toutes.size(); ++i) {
            const QRegularExpressionMatch trouve = sortie.match(toutes[i]);
            if (trouve.hasMatch())
                dites.append(trouve.captured(1));
        }
        return dites;
    }

    [[nodiscard]] qsizetype marque() const { return lignes().size(); }

private:
    QProcess m_processus;
    QString m_parole;
};

// A key as the X server gives it: with its keysym, which Qt's AT-SPI bridge passes to Orca
// before the window handles the key (Orca fails on a key without one, and the bridge then waits
// for its answer until a D-Bus time-out).
void touche(QQuickWindow *fenetre, Qt::Key cle, const QString &texte = {})
{
    static const QHash<Qt::Key, quint32> symboles = {
        {Qt::Key_Tab, 0xff09},  {Qt::Key_Return, 0xff0d}, {Qt::Key_Escape, 0xff1b},
        {Qt::Key_Left, 0xff51}, {Qt::Key_Up, 0xff52},     {Qt::Key_Right, 0xff53},
        {Qt::Key_Down, 0xff54}, {Qt::Key_Space, 0x20}};
    const quint32 symbole = texte.isEmpty() ? symboles.value(cle) : texte.at(0).unicode();
    const QString ecrit = cle == Qt::Key_Space ? u" "_s : texte;
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, 0, symbole, 0, ecrit);
    QGuiApplication::sendEvent(fenetre, &appui);
    QKeyEvent relache(QEvent::KeyRelease, cle, Qt::NoModifier, 0, symbole, 0, ecrit);
    QGuiApplication::sendEvent(fenetre, &relache);
}

void ecrire(QQuickWindow *fenetre, const QString &texte)
{
    for (const QChar lettre : texte)
        touche(fenetre, Qt::Key(lettre.toUpper().unicode()), lettre);
}

QString nomFocus(const Pilote &pilote)
{
    QQuickItem *focus = pilote.fenetre()->activeFocusItem();
    return focus ? focus->objectName() : QString();
}

} // namespace

class TestEcoute : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void parcours_data();
    void parcours();

private:
    // Waits until Orca has said a sentence holding `fragment` since `depuis`.
    bool entendu(const QString &fragment, qsizetype depuis, int delai = 90000) const;
    [[nodiscard]] QString entendus(qsizetype depuis) const;
    void taperAuPave(const Pilote &pilote, const QString &code);

    QTemporaryDir m_dossierOrca;
    std::unique_ptr<Orca> m_orca;
    qsizetype m_debut = 0;
    std::unique_ptr<ServeurTest> m_serveur;
    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<ApplicationOrvalune> m_application;
};

void TestEcoute::initTestCase()
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") ||
        qEnvironmentVariable("QT_QPA_PLATFORM") != u"xcb"_s)
        QSKIP("needs the AT-SPI bridge on a display: run under sous_atspi.sh or scripts/ecouter");
    if (QStandardPaths::findExecutable(u"orca"_s).isEmpty())
        QSKIP("Orca is not installed");
    ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(u"Material"_s);
    QVERIFY(m_dossierOrca.isValid());
    m_orca = std::make_unique<Orca>();
    // ORVALUNE_DOSSIER_ORCA keeps Orca's settings, speech and debug log there for a look.
    const QString dossier = qEnvironmentVariableIsSet("ORVALUNE_DOSSIER_ORCA")
                                ? qEnvironmentVariable("ORVALUNE_DOSSIER_ORCA")
                                : m_dossierOrca.path();
    QVERIFY2(m_orca->demarrer(dossier), "Orca did not start");
}

void TestEcoute::cleanup()
{
    // Everything Orca said in a failed journey, for the report.
    if (QTest::currentTestFailed() && m_orca)
        qInfo().noquote() << entendus(m_debut);
    m_application.reset();
    m_serveur.reset();
    m_dossier.reset();
}

bool TestEcoute::entendu(const QString &fragment, qsizetype depuis, int delai) const
{
    return QTest::qWaitFor(
        [&] {
            const QStringList dites = m_orca->paroles(depuis);
            return std::any_of(dites.cbegin(), dites.cend(),
                               [&](const QString &dite) { return dite.contains(fragment); });
        },
        delai);
}

QString TestEcoute::entendus(qsizetype depuis) const
{
    return u"\nOrca said:\n  "_s + m_orca->paroles(depuis).join(u"\n  "_s);
}

// Types the code on the keypad as a screen reader user does: the arrows to each key, Space on
// it; each digit is followed by the count, heard.
void TestEcoute::taperAuPave(const Pilote &pilote, const QString &code)
{
    static const QString touches = u"123456789"_s;
    for (qsizetype rang = 0; rang < code.size(); ++rang) {
        const QString cible = u"touche"_s + code[rang];
        const qsizetype depart = m_orca->marque();
        // From wherever the focus is on the keypad, the arrows reach the key: first to the top
        // left key, then right and down.
        if (nomFocus(pilote) == u"pave"_s)
            touche(pilote.fenetre(), Qt::Key_Down);
        for (int i = 0; i < 4; ++i)
            touche(pilote.fenetre(), Qt::Key_Up);
        for (int i = 0; i < 3; ++i)
            touche(pilote.fenetre(), Qt::Key_Left);
        const qsizetype position = code[rang] == u'0' ? 10 : touches.indexOf(code[rang]);
        for (qsizetype i = 0; i < position / 3; ++i)
            touche(pilote.fenetre(), Qt::Key_Down);
        for (qsizetype i = 0; i < position % 3; ++i)
            touche(pilote.fenetre(), Qt::Key_Right);
        QCOMPARE(nomFocus(pilote), cible);
        // Orca runs behind: the key reached is heard before it is pressed.
        QVERIFY2(entendu(code[rang] + u" bouton"_s, depart), qPrintable(entendus(depart)));
        const qsizetype avant = m_orca->marque();
        touche(pilote.fenetre(), Qt::Key_Space);
        const int saisis = int(rang) + 1;
        const QString compte = u"%1 chiffre%2 sur %3 saisi%2"_s.arg(saisis)
                                   .arg(saisis >= 2 ? u"s"_s : QString())
                                   .arg(code.size());
        QVERIFY2(entendu(compte, avant), qPrintable(compte + entendus(avant)));
        // Pressing the key says the count, not the digit.
        for (const QString &dite : m_orca->paroles(avant))
            QVERIFY2(!dite.startsWith(code[rang]), qPrintable(entendus(avant)));
    }
}

void TestEcoute::parcours_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addRow("1100×720") << QSize(1100, 720);
    QTest::addRow("360×640") << QSize(360, 640);
}

void TestEcoute::parcours()
{
    QFETCH(QSize, taille);
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    m_serveur = std::make_unique<ServeurTest>();
    m_serveur->repondre("GET", chemins::version,
                        Reponse::json("{\"version\": \"" +
                                      QByteArray(orvalune::configuration::versionApplication) +
                                      "\"}"));
    m_serveur->repondre("GET", chemins::types, Reponse::json(typesServis));
    m_serveur->repondre("POST", chemins::espace,
                        Reponse::json(R"({"message": "Code d’espace inconnu."})", 401));
    m_serveur->repondre("POST", chemins::typeCodeMembre, Reponse::json(R"({"longueur": 4})"));
    m_serveur->repondre("POST", chemins::connexionMembre,
                        Reponse::json(R"({"message": "Code personnel incorrect."})", 401));
    // Every resource of the espace answered, those this test shows in its own way below.
    for (const orvalune::test::RessourceEspace &ressource : orvalune::test::ressourcesEspace)
        m_serveur->repondre("GET", ressource.chemin,
                            Reponse::json(orvalune::test::donnee(ressource.reponse)));
    m_serveur->repondre("GET", chemins::etat, Reponse::json(etatServi));
    m_serveur->repondre("GET", chemins::marche, Reponse::json(donnee(u"marche_airvane.json")));
    m_serveur->repondre("GET", chemins::carte, Reponse::json(donnee(u"carte_active.json")));
    m_serveur->repondre("POST", chemins::deconnexion,
                        Reponse::json(R"({"message": "Serveur en maintenance."})", 503));

    const qsizetype debut = m_orca->marque();
    m_debut = debut;
    ConfigurationClient configuration;
    configuration.adresseBase = m_serveur->adresseBase();
    configuration.autoritesSupplementaires = ServeurTest::autorite();
    configuration.dossierDonnees = m_dossier->path();
    m_application = std::make_unique<ApplicationOrvalune>(configuration);
    QVERIFY(m_application->lancer());
    QQuickWindow *fenetre = m_application->fenetre();
    fenetre->resize(taille);
    fenetre->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(fenetre));
    const Pilote pilote(fenetre);

    // The first screen says where the user is.
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    QVERIFY2(entendu(u"Ouvrir mon espace"_s, debut), qPrintable(entendus(debut)));

    // A refused espace code is heard; while the server is asked the focus is on a named status,
    // never on a nameless panel.
    qsizetype marque = m_orca->marque();
    ecrire(fenetre, u"FAUX"_s);
    touche(pilote.fenetre(), Qt::Key_Return);
    QVERIFY2(entendu(u"Code d’espace inconnu."_s, marque), qPrintable(entendus(marque)));
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);

    // The member choice screen says its title.
    m_serveur->repondre("POST", chemins::espace, Reponse::json(espaceOuvert));
    marque = m_orca->marque();
    ecrire(fenetre, u"FAM42"_s);
    touche(pilote.fenetre(), Qt::Key_Return);
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    QVERIFY2(entendu(u"Qui se connecte ?"_s, marque), qPrintable(entendus(marque)));
    QTRY_COMPARE(nomFocus(pilote), u"membre0"_s);

    // The personal code: its title, the count after each key, a refusal, then the right code.
    marque = m_orca->marque();
    touche(pilote.fenetre(), Qt::Key_Return);
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QTRY_COMPARE(pilote.element(u"pointsDuCode"_s)->property("longueur").toInt(), 4);
    QTRY_COMPARE(nomFocus(pilote), u"pave"_s);
    QVERIFY2(entendu(u"Camille"_s, marque), qPrintable(entendus(marque)));
    const qsizetype debutCodes = m_orca->marque();
    taperAuPave(pilote, u"1357"_s);
    if (QTest::currentTestFailed())
        return;
    marque = m_orca->marque();
    pilote.element(u"toucheValider"_s)->forceActiveFocus(Qt::TabFocusReason);
    touche(pilote.fenetre(), Qt::Key_Space);
    QVERIFY2(entendu(u"Code personnel incorrect."_s, marque), qPrintable(entendus(marque)));
    m_serveur->repondre("POST", chemins::connexionMembre, Reponse::json(R"({"ok": true})"));
    taperAuPave(pilote, u"2468"_s);
    if (QTest::currentTestFailed())
        return;
    marque = m_orca->marque();
    pilote.element(u"toucheValider"_s)->forceActiveFocus(Qt::TabFocusReason);
    touche(pilote.fenetre(), Qt::Key_Space);

    // The espace: the end of the load, the tab shown with its position, the next tab.
    QVERIFY(pilote.attendreEcran(u"espaceConnecte"_s));
    QVERIFY2(entendu(u"Chargement terminé"_s, marque), qPrintable(entendus(marque)));
    QTRY_COMPARE(nomFocus(pilote), u"boutonOngletSession"_s);
    const auto position = [](int rang) {
        return u"%1 sur %2"_s.arg(rang).arg(
            orvalune::EtatEspaceConnecte::descriptionsOnglets().size());
    };
    QVERIFY2(entendu(position(1), marque), qPrintable(entendus(marque)));
    marque = m_orca->marque();
    touche(pilote.fenetre(), Qt::Key_Right);
    QTRY_COMPARE(nomFocus(pilote), u"boutonOngletMarche"_s);
    QVERIFY2(entendu(u"Marché"_s, marque), qPrintable(entendus(marque)));
    QVERIFY2(entendu(position(2), marque), qPrintable(entendus(marque)));
    // The codes' digits were never said as typed: the keys' names are heard while moving over
    // them, never on pressing one, and no code is heard whole.
    for (const QString &dite : m_orca->paroles(debutCodes)) {
        QVERIFY2(!dite.contains(u"1357"_s) && !dite.contains(u"2468"_s),
                 qPrintable(entendus(debutCodes)));
    }

    // Logout whose server call fails: the warning is heard over the espace code screen.
    touche(pilote.fenetre(), Qt::Key_Left);
    QTRY_COMPARE(nomFocus(pilote), u"boutonOngletSession"_s);
    marque = m_orca->marque();
    touche(pilote.fenetre(), Qt::Key_Left);
    QTRY_COMPARE(nomFocus(pilote), u"boutonOngletProfil"_s);
    QVERIFY2(entendu(position(orvalune::EtatEspaceConnecte::descriptionsOnglets().size()), marque),
             qPrintable(entendus(marque)));
    QQuickItem *sortie = pilote.attendreElement(u"seDeconnecter"_s);
    QVERIFY(sortie);
    sortie->forceActiveFocus(Qt::TabFocusReason);
    marque = m_orca->marque();
    touche(pilote.fenetre(), Qt::Key_Return);
    QTRY_COMPARE(nomFocus(pilote), u"annulerSortie"_s);
    QVERIFY2(entendu(u"Annuler"_s, marque), qPrintable(entendus(marque)));
    touche(pilote.fenetre(), Qt::Key_Tab);
    QCOMPARE(nomFocus(pilote), u"confirmerSortie"_s);
    marque = m_orca->marque();
    touche(pilote.fenetre(), Qt::Key_Return);
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QVERIFY2(entendu(u"La session n’a pas pu être fermée"_s, marque), qPrintable(entendus(marque)));
    QVERIFY2(entendu(u"Ouvrir mon espace"_s, marque), qPrintable(entendus(marque)));
    // Never a nameless panel ("tableau de bord" is Orca's French for a panel) read whole.
    for (const QString &dite : m_orca->paroles(debut))
        QVERIFY2(dite != u"tableau de bord."_s, qPrintable(entendus(debut)));
    qInfo().noquote() << entendus(debut);
}

int main(int argc, char *argv[])
{
    // Orca's pace, not the window's, sets how long a journey lasts: several minutes on a busy
    // machine, past QtTest's five minutes per function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1200000");
    QGuiApplication application(argc, argv);
    TestEcoute test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ecoute.moc"
