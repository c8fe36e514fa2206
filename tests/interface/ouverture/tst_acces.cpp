// The opening screens as a screen reader, a keyboard and a finger reach them, over the real
// window against the loopback HTTPS test server: what assistive technology is told (name, role,
// state), that its actions do what a click does, the keyboard's focus and keys, the long press
// on the padlock, and server texts shown as they are.

#include "acces_quick.h"
#include "application_orvalune.h"
#include "chemins_api.h"
#include "configuration.h"
#include "donnees_test.h"
#include "json.h"
#include "mode_clavier.h"
#include "modeles.h"
#include "pilote.h"
#include "serveur_test.h"

#include <QAccessible>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <QtQuickTest/quicktest.h>
#include <memory>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace Qt::StringLiterals;
using orvalune::ApplicationOrvalune;
using orvalune::ConfigurationClient;
using orvalune::Json;
using orvalune::test::donnee;
using orvalune::test::Pilote;
using orvalune::test::Reponse;
using orvalune::test::RequeteRecue;
using orvalune::test::ServeurTest;
namespace chemins = orvalune::chemins;

#include "modules_qml.h"

namespace {

const QByteArray espaceOuvert = R"({"espace": {"id": "e1", "libelle": "Famille Martin",
    "type_compte": "familial"}, "membres": [
    {"id": "m1", "prenom": "Camille", "role": "Maman", "admin": true},
    {"id": "m2", "prenom": "élodie", "role": "Fille", "a_un_code": false}]})";

// The member's espace, as the journeys read it.
const QByteArray etatServi = R"({
    "profil": {"id": "m1", "prenom": "Camille", "age": 12, "devise_affichage": "EUR"},
    "pouvoirs": {"administrateur": false, "mineur": true, "role": "enfant"},
    "bord": {"capitaux": 1234567.5, "capital_depart": 10000, "liquidites": 2500,
             "valeur_positions": 10000, "capital_max": 1000000, "frais_payes": 1,
             "impots_payes": 0,
             "positions": [{"symbole": "AIR", "nom": "Airvane", "quantite": 10, "valeur": 6000},
                           {"symbole": "BRV", "nom": "Boreval", "quantite": 3, "valeur": 4000}]}})";
const QByteArray marcheServi = R"({"instruments": [
    {"symbole": "AIR", "nom": "Airvane", "prix": 12.5, "variation": 1.5},
    {"symbole": "BRV", "nom": "Boreval", "prix": 1234567.89, "variation": -0.5},
    {"symbole": "CLM", "nom": "Calmor", "prix": 7, "variation": 0}]})";

// What assistive technology is told about one control.
struct Attendu
{
    QString objet;
    QString nom;
    QAccessible::Role role;
};

QAccessibleInterface *acces(QQuickItem *element)
{
    return element ? QAccessible::queryAccessibleInterface(element) : nullptr;
}

QString nomDe(QAccessibleInterface *interface)
{
    return interface ? interface->text(QAccessible::Name) : QString();
}

bool estUnControle(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// One line per element of the tree, for the failure messages.
void decrire(QAccessibleInterface *interface, int profondeur, QString &sortie)
{
    sortie += QString(profondeur * 2, u' ') +
              u"%1 « %2 »%3\n"_s.arg(QString::number(interface->role(), 16), nomDe(interface),
                                     interface->state().focusable ? u" focusable"_s : QString());
    for (int i = 0; i < interface->childCount(); ++i) {
        if (QAccessibleInterface *enfant = interface->child(i))
            decrire(enfant, profondeur + 1, sortie);
    }
}

// Whether a descendant repeats the name of one of its ancestors.
QString repetition(QAccessibleInterface *interface, const QStringList &noms)
{
    const QString nom = nomDe(interface);
    if (!nom.isEmpty() && noms.contains(nom))
        return nom;
    const QStringList nomsEnDessous = nom.isEmpty() ? noms : noms + QStringList{nom};
    for (int i = 0; i < interface->childCount(); ++i) {
        QAccessibleInterface *enfant = interface->child(i);
        if (!enfant)
            continue;
        const QString repete = repetition(enfant, nomsEnDessous);
        if (!repete.isEmpty())
            return repete;
    }
    return {};
}

// Every element assistive technology reaches under `racine`.
void parcourir(QAccessibleInterface *interface, QList<QAccessibleInterface *> &elements)
{
    elements.append(interface);
    for (int i = 0; i < interface->childCount(); ++i) {
        if (QAccessibleInterface *enfant = interface->child(i))
            parcourir(enfant, elements);
    }
}

// What a screen reader meets in the window: no text twice, no nameless text or control, and
// every control at least 48 × 48 pixels.
void verifierArbre(QQuickWindow *fenetre)
{
    QAccessibleInterface *racine = QAccessible::queryAccessibleInterface(fenetre);
    QVERIFY(racine);
    QString arbre;
    decrire(racine, 0, arbre);
    // The window's title is the application's name, which the brand mark also shows.
    for (int i = 0; i < racine->childCount(); ++i) {
        const QString repete = repetition(racine->child(i), {});
        QVERIFY2(repete.isEmpty(), qPrintable(u"read twice: "_s + repete + u"\n"_s + arbre));
    }
    QList<QAccessibleInterface *> elements;
    parcourir(racine, elements);
    for (QAccessibleInterface *element : std::as_const(elements)) {
        if (element == racine || element->state().invisible)
            continue;
        const QAccessible::Role role = element->role();
        // Qt 6.4 marks every static text focusable whatever the screen says: only its name is
        // the screen's to give.
        if (role == QAccessible::StaticText)
            QVERIFY2(!nomDe(element).isEmpty(), qPrintable(u"nameless text\n"_s + arbre));
        if (estUnControle(role)) {
            QVERIFY2(!nomDe(element).isEmpty(), qPrintable(u"nameless control\n"_s + arbre));
            const QRect zone = element->rect();
            QVERIFY2(
                zone.width() >= 48 && zone.height() >= 48,
                qPrintable(
                    u"%1: %2 × %3"_s.arg(nomDe(element)).arg(zone.width()).arg(zone.height())));
        }
    }
}

void verifierControles(const Pilote &pilote, const QList<Attendu> &attendus)
{
    for (const Attendu &attendu : attendus) {
        QAccessibleInterface *interface = acces(pilote.element(attendu.objet));
        QVERIFY2(interface, qPrintable(attendu.objet));
        QCOMPARE(nomDe(interface), attendu.nom);
        QVERIFY2(
            interface->role() == attendu.role,
            qPrintable(
                u"%1: role 0x%2"_s.arg(attendu.objet).arg(QString::number(interface->role(), 16))));
        QVERIFY2(!interface->state().invisible, qPrintable(attendu.objet));
    }
}

// Runs an accessibility action on the item, as a screen reader would.
bool agir(QQuickItem *element, const QString &action)
{
    QAccessibleInterface *interface = acces(element);
    if (!interface || !interface->actionInterface() ||
        !interface->actionInterface()->actionNames().contains(action))
        return false;
    interface->actionInterface()->doAction(action);
    return true;
}

bool appuyer(const Pilote &pilote, const QString &nom)
{
    return agir(pilote.element(nom), QAccessibleActionInterface::pressAction());
}

QJsonObject corpsJson(const RequeteRecue &requete)
{
    return QJsonDocument::fromJson(requete.corps).object();
}

QList<RequeteRecue> requetesSur(const ServeurTest &serveur, const QByteArray &chemin)
{
    QList<RequeteRecue> trouvees;
    for (const auto &requete : serveur.requetes()) {
        if (requete.chemin == chemin)
            trouvees.append(requete);
    }
    return trouvees;
}

// The banner's text; empty while it is hidden.
QString texteBandeau(const Pilote &pilote)
{
    QQuickItem *bandeau = pilote.element(u"bandeau"_s);
    return bandeau ? bandeau->property("texte").toString() : QString();
}

QString nomFocus(const Pilote &pilote)
{
    QQuickItem *focus = pilote.fenetre()->activeFocusItem();
    return focus ? focus->objectName() : QString();
}

// Whether the item holding the focus says so to assistive technology, with a name.
bool focusAccessible(const Pilote &pilote)
{
    QQuickItem *focus = pilote.fenetre()->activeFocusItem();
    QAccessibleInterface *interface = acces(focus);
    return interface && interface->state().focused && !nomDe(interface).isEmpty();
}

// Types the code on the keypad by keys, as a keyboard user does: an arrow from the keypad to
// the top left key, the arrows to each digit, Space on it.
void taperAuPave(const Pilote &pilote, const QString &code)
{
    for (const QChar chiffre : code) {
        if (nomFocus(pilote) == u"pave"_s)
            pilote.touche(Qt::Key_Down);
        for (int i = 0; i < 4; ++i)
            pilote.touche(Qt::Key_Up);
        for (int i = 0; i < 3; ++i)
            pilote.touche(Qt::Key_Left);
        const int position = chiffre == u'0' ? 10 : chiffre.digitValue() - 1;
        for (int i = 0; i < position / 3; ++i)
            pilote.touche(Qt::Key_Down);
        for (int i = 0; i < position % 3; ++i)
            pilote.touche(Qt::Key_Right);
        pilote.touche(Qt::Key_Space);
    }
}

bool anneauDe(QQuickItem *element)
{
    return element && element->property("anneau").toBool();
}

// Every visible text under `racine` that holds a digit: the figures a page shows.
void figuresSous(QQuickItem *racine, QStringList &figures)
{
    if (!racine->isVisible())
        return;
    if (racine->inherits("QQuickText")) {
        const QString texte = racine->property("text").toString();
        if (texte.contains(QRegularExpression(u"[0-9]"_s)))
            figures.append(texte);
    }
    const QList<QQuickItem *> enfants = racine->childItems();
    for (QQuickItem *enfant : enfants)
        figuresSous(enfant, figures);
}

// The names of every element assistive technology reaches under `interface`.
void nomsSous(QAccessibleInterface *interface, QStringList &noms)
{
    for (int i = 0; i < interface->childCount(); ++i) {
        QAccessibleInterface *enfant = interface->child(i);
        if (!enfant)
            continue;
        if (!enfant->state().invisible)
            noms.append(nomDe(enfant) + u' ' + enfant->text(QAccessible::Description));
        nomsSous(enfant, noms);
    }
}

// The figures of `figures` that none of `noms` carries.
QStringList nonLues(const QStringList &figures, const QStringList &noms)
{
    QStringList manquantes;
    const QString tout = noms.join(u'\n');
    for (const QString &figure : figures) {
        if (!tout.contains(figure))
            manquantes.append(figure);
    }
    return manquantes;
}

bool dedans(QQuickItem *element, QQuickItem *conteneur)
{
    for (QQuickItem *parent = element; parent; parent = parent->parentItem()) {
        if (parent == conteneur)
            return true;
    }
    return false;
}

} // namespace

class TestAcces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ecranCodeEspace();
    void ecranChoixMembre();
    void ecranCodePersonnel();
    void ecranMiseAJour();
    void clavierDuDebutALaFin();
    void appuiLongSurLeCadenas();
    void texteDuServeurTelQuel();
    void anneauSeulementAuClavier();
    void appuiLongAilleursChoisit();
    void ecranCodePersonnelSansSouris();
    void ondulationALaPlace();
    void boutonsUneFoisParAppui_data();
    void boutonsUneFoisParAppui();
    void parcours_data();
    void parcours();

private:
    // Builds the window against the test server, scripted up to the espace code screen.
    Pilote lancer();
    Pilote jusquAuChoixDuMembre();

    std::unique_ptr<ServeurTest> m_serveur;
    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<ApplicationOrvalune> m_application;
    // One finger for every test: QTest::createTouchDevice leaves the device to its caller.
    std::unique_ptr<QPointingDevice> m_doigt;
};

void TestAcces::initTestCase()
{
    ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(u"Material"_s);
    m_doigt.reset(QTest::createTouchDevice());
    // What a running screen reader does through the platform's bridge: accessibility is on
    // before the window exists, and every control fills in what it tells. The offscreen
    // platform has no bridge, and QAccessible::setActive only notifies without turning it on:
    // the platform's own switch is what Qt's accessibility tests use too.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAcces::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    m_serveur = std::make_unique<ServeurTest>();
    m_serveur->repondre("GET", chemins::version,
                        Reponse::json("{\"version\": \"" +
                                      QByteArray(orvalune::configuration::versionApplication) +
                                      "\"}"));
    m_serveur->repondre("GET", chemins::types, Reponse::json(donnee(u"types.json")));
    m_serveur->repondre("POST", chemins::espace, Reponse::json(espaceOuvert));
    m_serveur->repondre("POST", chemins::typeCodeMembre, Reponse::json(R"({"longueur": 6})"));
}

void TestAcces::cleanup()
{
    m_application.reset();
    m_serveur.reset();
    m_dossier.reset();
}

Pilote TestAcces::lancer()
{
    ConfigurationClient configuration;
    configuration.adresseBase = m_serveur->adresseBase();
    configuration.autoritesSupplementaires = ServeurTest::autorite();
    configuration.dossierDonnees = m_dossier->path();
    configuration.echelleAttentes = 0.2;
    m_application = std::make_unique<ApplicationOrvalune>(configuration);
    if (!m_application->lancer())
        return Pilote(nullptr);
    QQuickWindow *fenetre = m_application->fenetre();
    fenetre->resize(900, 1100);
    fenetre->requestActivate();
    if (!QTest::qWaitForWindowActive(fenetre))
        return Pilote(nullptr);
    return Pilote(fenetre);
}

Pilote TestAcces::jusquAuChoixDuMembre()
{
    const Pilote pilote = lancer();
    if (!pilote.fenetre() || !pilote.attendreEcran(u"ecranCodeEspace"_s))
        return Pilote(nullptr);
    pilote.taper(u"champCode"_s, u"FAM42"_s);
    pilote.touche(Qt::Key_Return);
    if (!pilote.attendreEcran(u"ecranChoixMembre"_s))
        return Pilote(nullptr);
    return pilote;
}

void TestAcces::ecranCodeEspace()
{
    const Pilote pilote = lancer();
    QVERIFY(pilote.fenetre());
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QVERIFY(pilote.attendreElement(u"type_associatif"_s));
    verifierControles(pilote,
                      {{u"type_familial"_s, u"Famille"_s, QAccessible::RadioButton},
                       {u"type_individuel"_s, u"Individuel"_s, QAccessible::RadioButton},
                       {u"type_associatif"_s, u"Association"_s, QAccessible::RadioButton},
                       {u"champCode"_s, u"code de l’espace"_s, QAccessible::EditableText},
                       {u"caseSeSouvenir"_s, u"Me reconnaître sur cet appareil pendant 30 jours"_s,
                        QAccessible::CheckBox},
                       {u"boutonContinuer"_s, u"Continuer"_s, QAccessible::Button}});
    verifierArbre(pilote.fenetre());

    // The chips are one group of radio buttons: the chosen one says so, and pressing another
    // through accessibility chooses it exactly as a tap would.
    QAccessibleInterface *familial = acces(pilote.element(u"type_familial"_s));
    QAccessibleInterface *individuel = acces(pilote.element(u"type_individuel"_s));
    QVERIFY(familial->state().checkable);
    QVERIFY(familial->state().checked);
    QVERIFY(!individuel->state().checked);
    QVERIFY(appuyer(pilote, u"type_individuel"_s));
    QTRY_VERIFY(individuel->state().checked);
    QVERIFY(!familial->state().checked);
    // Pressing the chosen one keeps it chosen: a choice cannot be unselected.
    QVERIFY(appuyer(pilote, u"type_individuel"_s));
    QVERIFY(agir(pilote.element(u"type_individuel"_s), QAccessibleActionInterface::toggleAction()));
    QVERIFY(individuel->state().checked);

    QAccessibleInterface *caseACocher = acces(pilote.element(u"caseSeSouvenir"_s));
    QVERIFY(caseACocher->state().checked);
    QVERIFY(agir(pilote.element(u"caseSeSouvenir"_s), QAccessibleActionInterface::toggleAction()));
    QTRY_VERIFY(!caseACocher->state().checked);

    // A button offers its Press once. What Qt 6.4 itself lacks: an editable-text interface for
    // a text field, kept as an expected failure so that a Qt version that does better is
    // noticed. A heading offers no action and takes no focus.
    {
        const QStringList actions =
            acces(pilote.element(u"boutonContinuer"_s))->actionInterface()->actionNames();
        QCOMPARE(actions.count(QAccessibleActionInterface::pressAction()), 1);
        QEXPECT_FAIL("", "Qt 6.4 has no editable-text interface for Qt Quick text fields",
                     Continue);
        QVERIFY(acces(pilote.element(u"champCode"_s))->editableTextInterface());
        QAccessibleInterface *titre = acces(pilote.element(u"titreCoquille"_s));
        QCOMPARE(titre->role(), QAccessible::Heading);
        QVERIFY(!titre->state().focusable);
        QVERIFY(titre->actionInterface()->actionNames().isEmpty());
        QCOMPARE(acces(pilote.element(u"champCode"_s))->text(QAccessible::Description), QString());
    }

    // "Continuer" pressed through accessibility sends what the screen holds; the screens report
    // themselves busy while the server is asked, and only then.
    Reponse lente = Reponse::json(espaceOuvert);
    lente.attenteAvantTete = std::chrono::milliseconds(600);
    m_serveur->repondre("POST", chemins::espace, lente);
    QAccessibleInterface *ecrans = acces(pilote.element(u"racine"_s));
    QVERIFY(ecrans);
    QVERIFY(!ecrans->state().busy);
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    for (const char lettre : QByteArray("FAM42"))
        QTest::keyClick(pilote.fenetre(), lettre);
    QVERIFY(appuyer(pilote, u"boutonContinuer"_s));
    QTRY_VERIFY(ecrans->state().busy);
    // The field and the button stop acting: the focus waits on a named status, not on the
    // nameless pane that a screen reader would read whole.
    QTRY_COMPARE(nomFocus(pilote), u"statutChargement"_s);
    QVERIFY(focusAccessible(pilote));
    QCOMPARE(acces(pilote.fenetre()->activeFocusItem())->role(), QAccessible::ProgressBar);
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    QTRY_VERIFY(!ecrans->state().busy);
    const QJsonObject corps = corpsJson(requetesSur(*m_serveur, chemins::espace).constLast());
    QCOMPARE(corps.value(u"code_espace"_s).toString(), u"FAM42"_s);
    QCOMPARE(corps.value(u"type_compte"_s).toString(), u"individuel"_s);
    QCOMPARE(corps.value(u"se_souvenir"_s).toBool(true), false);
}

void TestAcces::ecranChoixMembre()
{
    const Pilote pilote = jusquAuChoixDuMembre();
    QVERIFY(pilote.fenetre());
    verifierControles(pilote, {{u"boutonRetour"_s, u"Retour"_s, QAccessible::Button},
                               {u"membre0"_s, u"Camille"_s, QAccessible::Button},
                               {u"membre1"_s, u"élodie"_s, QAccessible::Button}});
    QCOMPARE(acces(pilote.element(u"membre1"_s))->text(QAccessible::Description),
             u"Fille. Ce membre n’a pas encore de code"_s);
    verifierArbre(pilote.fenetre());

    QVERIFY(appuyer(pilote, u"membre1"_s));
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QVERIFY(m_serveur->attendreRequetes(4));
    QTRY_COMPARE(requetesSur(*m_serveur, chemins::typeCodeMembre).size(), 1);
    QCOMPARE(corpsJson(requetesSur(*m_serveur, chemins::typeCodeMembre).constFirst())
                 .value(u"membre_id"_s)
                 .toString(),
             u"m2"_s);

    // Back, through accessibility too.
    QVERIFY(appuyer(pilote, u"boutonRetour"_s));
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    QVERIFY(appuyer(pilote, u"boutonRetour"_s));
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
}

void TestAcces::ecranCodePersonnel()
{
    m_serveur->repondre("POST", chemins::connexionMembre,
                        Reponse::json(R"({"message": "Code personnel incorrect."})", 401));
    const Pilote pilote = jusquAuChoixDuMembre();
    QVERIFY(pilote.fenetre());
    QVERIFY(pilote.cliquer(u"membre0"_s));
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QQuickItem *points = pilote.element(u"pointsDuCode"_s);
    QTRY_COMPARE(points->property("longueur").toInt(), 6);

    QList<Attendu> touches{
        {u"boutonRetour"_s, u"Retour"_s, QAccessible::Button},
        {u"toucheEffacer"_s, u"Effacer le dernier chiffre"_s, QAccessible::Button},
        {u"toucheValider"_s, u"Valider le code"_s, QAccessible::Button},
        {u"pointsDuCode"_s, u"0 chiffre sur 6 saisi"_s, QAccessible::StaticText}};
    for (const QChar chiffre : u"0123456789"_s)
        touches.append({u"touche"_s + chiffre, QString(chiffre), QAccessible::Button});
    verifierControles(pilote, touches);
    verifierArbre(pilote.fenetre());

    // Keys pressed through accessibility type, erase and send the code.
    for (const QChar chiffre : u"4213"_s)
        QVERIFY(appuyer(pilote, u"touche"_s + chiffre));
    QTRY_COMPARE(nomDe(acces(points)), u"4 chiffres sur 6 saisis"_s);
    QVERIFY(appuyer(pilote, u"toucheEffacer"_s));
    QTRY_COMPARE(nomDe(acces(points)), u"3 chiffres sur 6 saisis"_s);
    for (const QChar chiffre : u"579"_s)
        QVERIFY(appuyer(pilote, u"touche"_s + chiffre));
    QTRY_COMPARE(nomDe(acces(points)), u"6 chiffres sur 6 saisis"_s);
    QVERIFY(appuyer(pilote, u"toucheValider"_s));
    QTRY_COMPARE(requetesSur(*m_serveur, chemins::connexionMembre).size(), 1);
    QCOMPARE(corpsJson(requetesSur(*m_serveur, chemins::connexionMembre).constFirst())
                 .value(u"code_personnel"_s)
                 .toString(),
             u"421579"_s);
    QTRY_COMPARE(nomDe(acces(pilote.element(u"bandeau"_s))), u"Code personnel incorrect."_s);
    QCOMPARE(acces(pilote.element(u"bandeau"_s))->role(), QAccessible::AlertMessage);
}

void TestAcces::ecranMiseAJour()
{
    m_serveur->repondre("GET", chemins::version, Reponse::json(donnee(u"version_imposee.json")));
    const Pilote pilote = lancer();
    QVERIFY(pilote.fenetre());
    QVERIFY(pilote.attendreEcran(u"ecranMiseAJourImposee"_s));
    verifierControles(
        pilote,
        {{u"boutonTelecharger"_s, u"Télécharger la nouvelle version"_s, QAccessible::Button},
         {u"boutonOuvrirSite"_s, u"Ouvrir localhost"_s, QAccessible::Button},
         {u"ligneVersionInstallee"_s,
          u"Version installée : "_s +
              QString::fromLatin1(orvalune::configuration::versionApplication),
          QAccessible::StaticText}});
    verifierArbre(pilote.fenetre());
    QTRY_COMPARE(nomFocus(pilote), u"boutonTelecharger"_s);

    QVERIFY(appuyer(pilote, u"boutonOuvrirSite"_s));
    QObject *dialogue = pilote.objet(u"dialogueAdresse"_s);
    QVERIFY(dialogue);
    QTRY_VERIFY(dialogue->property("opened").toBool());
    QCOMPARE(dialogue->property("adresse").toString(), m_serveur->adresseBase());
    verifierControles(pilote, {{u"boutonCopier"_s, u"Copier"_s, QAccessible::Button},
                               {u"boutonFermer"_s, u"Fermer"_s, QAccessible::Button}});
    QVERIFY(appuyer(pilote, u"boutonFermer"_s));
    QTRY_VERIFY(!dialogue->property("visible").toBool());
}

void TestAcces::clavierDuDebutALaFin()
{
    m_serveur->repondre("POST", chemins::espace,
                        Reponse::json(R"({"message": "Code d’espace inconnu."})", 401));
    const Pilote pilote = lancer();
    QVERIFY(pilote.fenetre());
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));

    // The field has the focus from the start; after a refusal it has it again.
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    for (const char lettre : QByteArray("FAUX"))
        QTest::keyClick(pilote.fenetre(), lettre);
    pilote.touche(Qt::Key_Return);
    QTRY_COMPARE(texteBandeau(pilote), u"Code d’espace inconnu."_s);
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    // The refusal is said where the user is: the window's notification carries it.
    QQuickItem *annonceur = pilote.attendreElement(u"annonceurVocal"_s);
    QVERIFY(annonceur);
    QCOMPARE(acces(annonceur)->role(), QAccessible::Notification);
    QTRY_COMPARE(nomDe(acces(annonceur)), u"Code d’espace inconnu."_s);

    // Enter on a focused chip chooses it, Space on the box unticks it, Enter on "Continuer"
    // sends.
    m_serveur->repondre("POST", chemins::espace, Reponse::json(espaceOuvert));
    for (const char lettre : QByteArray("FAM42"))
        QTest::keyClick(pilote.fenetre(), lettre);
    pilote.element(u"type_associatif"_s)->forceActiveFocus(Qt::TabFocusReason);
    pilote.touche(Qt::Key_Return);
    QTRY_VERIFY(pilote.element(u"type_associatif"_s)->property("checked").toBool());
    pilote.touche(Qt::Key_Tab);
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    pilote.touche(Qt::Key_Tab);
    QCOMPARE(nomFocus(pilote), u"caseSeSouvenir"_s);
    pilote.touche(Qt::Key_Space);
    pilote.touche(Qt::Key_Tab);
    QCOMPARE(nomFocus(pilote), u"boutonContinuer"_s);
    pilote.touche(Qt::Key_Return);

    // The first member has the focus; Enter on the second chooses it.
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    const QJsonObject corps = corpsJson(requetesSur(*m_serveur, chemins::espace).constLast());
    QCOMPARE(corps.value(u"type_compte"_s).toString(), u"associatif"_s);
    QCOMPARE(corps.value(u"se_souvenir"_s).toBool(true), false);
    QCOMPARE(corps.value(u"code_espace"_s).toString(), u"FAM42"_s);
    QTRY_COMPARE(nomFocus(pilote), u"membre0"_s);
    pilote.touche(Qt::Key_Tab);
    QCOMPARE(nomFocus(pilote), u"membre1"_s);
    pilote.touche(Qt::Key_Return);
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QTRY_COMPARE(requetesSur(*m_serveur, chemins::typeCodeMembre).size(), 1);
    QQuickItem *points = pilote.element(u"pointsDuCode"_s);
    QTRY_COMPARE(points->property("longueur").toInt(), 6);

    // The physical keyboard types nothing on the keypad (a screen reader would echo the
    // digits); the keys are reached by the arrows and act on Space and Enter.
    m_serveur->repondre("POST", chemins::connexionMembre,
                        Reponse::json(R"({"message": "Code personnel incorrect."})", 401));
    QTRY_COMPARE(nomFocus(pilote), u"pave"_s);
    for (const Qt::Key touche : {Qt::Key_1, Qt::Key_3, Qt::Key_Backspace, Qt::Key_Return})
        pilote.touche(touche);
    QCOMPARE(points->property("saisis").toInt(), 0);
    taperAuPave(pilote, u"1357"_s);
    QTRY_COMPARE(points->property("saisis").toInt(), 4);
    pilote.touche(Qt::Key_Backspace);
    pilote.touche(Qt::Key_9);
    QCOMPARE(points->property("saisis").toInt(), 4);
    pilote.element(u"toucheEffacer"_s)->forceActiveFocus(Qt::TabFocusReason);
    pilote.touche(Qt::Key_Return);
    QCOMPARE(points->property("saisis").toInt(), 3);
    // Too short: the validation key does nothing and cannot be reached.
    QVERIFY(!pilote.element(u"toucheValider"_s)->isEnabled());
    // A key clicked with the mouse leaves the keyboard where it was.
    QVERIFY(pilote.cliquer(u"touche8"_s));
    QCOMPARE(nomFocus(pilote), u"toucheEffacer"_s);
    taperAuPave(pilote, u"90"_s);
    QCOMPARE(points->property("saisis").toInt(), 6);
    pilote.touche(Qt::Key_Right);
    QCOMPARE(nomFocus(pilote), u"toucheValider"_s);
    pilote.touche(Qt::Key_Return);
    QTRY_COMPARE(requetesSur(*m_serveur, chemins::connexionMembre).size(), 1);
    QCOMPARE(corpsJson(requetesSur(*m_serveur, chemins::connexionMembre).constFirst())
                 .value(u"code_personnel"_s)
                 .toString(),
             u"135890"_s);
    QTRY_COMPARE(texteBandeau(pilote), u"Code personnel incorrect."_s);
    QTRY_COMPARE(nomFocus(pilote), u"pave"_s);
    taperAuPave(pilote, u"2"_s);
    QTRY_COMPARE(points->property("saisis").toInt(), 1);

    // Escape goes back, one step at a time.
    pilote.touche(Qt::Key_Escape);
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    QTRY_COMPARE(nomFocus(pilote), u"membre0"_s);
    pilote.touche(Qt::Key_Escape);
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    // Nothing to go back to here.
    pilote.touche(Qt::Key_Escape);
    QCOMPARE(pilote.nomEcran(), u"ecranCodeEspace"_s);
}

void TestAcces::appuiLongSurLeCadenas()
{
    const Pilote pilote = jusquAuChoixDuMembre();
    QVERIFY(pilote.fenetre());
    QQuickItem *cadenas = pilote.element(u"membre1"_s)->findChild<QQuickItem *>(u"cadenasOuvert"_s);
    QVERIFY(cadenas && cadenas->isVisible());
    QObject *infoBulle = pilote.element(u"membre1"_s)->findChild<QObject *>(u"infoBulleSansCode"_s);
    QVERIFY(infoBulle);
    QVERIFY(!infoBulle->property("visible").toBool());
    const qsizetype avant = m_serveur->nombreRequetes();

    // A finger held on the padlock shows what it means, and lifting it chooses nobody.
    QPointingDevice *doigt = m_doigt.get();
    const QPoint point =
        cadenas->mapToScene(QPointF(cadenas->width() / 2, cadenas->height() / 2)).toPoint();
    QQuickItem *ligne = pilote.element(u"membre1"_s);
    QTest::touchEvent(pilote.fenetre(), doigt).press(0, point);
    QTRY_VERIFY(ligne->property("appuiLong").toBool());
    QTRY_VERIFY(infoBulle->property("visible").toBool());
    QTest::touchEvent(pilote.fenetre(), doigt).release(0, point);
    QVERIFY(infoBulle->property("visible").toBool());
    QCOMPARE(pilote.nomEcran(), u"ecranChoixMembre"_s);

    // A short tap on the same row still chooses the member, once: the long press sent nothing.
    QTest::touchEvent(pilote.fenetre(), doigt).press(0, point);
    QTest::touchEvent(pilote.fenetre(), doigt).release(0, point);
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QTRY_COMPARE(m_serveur->nombreRequetes(), avant + 1);
    QCOMPARE(requetesSur(*m_serveur, chemins::typeCodeMembre).size(), 1);
}

void TestAcces::texteDuServeurTelQuel()
{
    // A tag in a server's sentence is shown as typed, and a line break stays a line break.
    const QString phrase = u"<b>gelee</b> <img src=\"x.png\">\nseconde ligne"_s;
    m_serveur->repondre(
        "POST", chemins::espace,
        Reponse::json(QJsonDocument(QJsonObject{{u"message"_s, phrase}}).toJson(), 401));
    const Pilote pilote = lancer();
    QVERIFY(pilote.fenetre());
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QVERIFY(pilote.taper(u"champCode"_s, u"X"_s));
    pilote.touche(Qt::Key_Return);
    QQuickItem *texte = pilote.attendreElement(u"texteBandeau"_s);
    QVERIFY(texte);
    QTRY_COMPARE(texte->property("text").toString(), phrase);
    QCOMPARE(texte->property("lineCount").toInt(), 2);
    const QFontMetricsF mesures(texte->property("font").value<QFont>());
    QVERIFY(texte->property("contentWidth").toReal() >=
            mesures.horizontalAdvance(u"<b>gelee</b> <img src=\"x.png\">"_s) - 1);
    QCOMPARE(nomDe(acces(pilote.element(u"bandeau"_s))), phrase);
}

// The ring follows the last input: none after a pointer, where the focus is after any key; the
// first Tab after a pointer only shows it.
void TestAcces::anneauSeulementAuClavier()
{
    const Pilote pilote = lancer();
    QVERIFY(pilote.fenetre());
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QVERIFY(pilote.taper(u"champCode"_s, u"FAM42"_s));
    QVERIFY(pilote.cliquer(u"boutonContinuer"_s));
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    QQuickItem *premier = pilote.attendreElement(u"membre0"_s);
    QTRY_COMPARE(nomFocus(pilote), u"membre0"_s);
    QVERIFY(focusAccessible(pilote));
    QVERIFY(!anneauDe(premier));

    pilote.touche(Qt::Key_Tab);
    QCOMPARE(nomFocus(pilote), u"membre0"_s);
    QVERIFY(anneauDe(premier));
    pilote.touche(Qt::Key_Tab);
    QCOMPARE(nomFocus(pilote), u"membre1"_s);
    QVERIFY(anneauDe(pilote.element(u"membre1"_s)));
    QVERIFY(!anneauDe(premier));

    // A click anywhere takes the ring away; the focus stays.
    const QPointF coin = pilote.element(u"titreCoquille"_s)->mapToScene(QPointF(1, 1));
    QTest::mouseClick(pilote.fenetre(), Qt::LeftButton, {}, coin.toPoint());
    QCOMPARE(nomFocus(pilote), u"membre1"_s);
    QVERIFY(!anneauDe(pilote.element(u"membre1"_s)));

    // Screen titles are headings.
    QAccessibleInterface *titre = acces(pilote.element(u"titreCoquille"_s));
    QVERIFY(titre);
    QCOMPARE(titre->role(), QAccessible::Heading);
    QCOMPARE(nomDe(titre), u"Qui se connecte ?"_s);
}

// Held on the row away from the padlock, a press still chooses when lifted.
void TestAcces::appuiLongAilleursChoisit()
{
    const Pilote pilote = jusquAuChoixDuMembre();
    QVERIFY(pilote.fenetre());
    QQuickItem *ligne = pilote.element(u"membre1"_s);
    QObject *infoBulle = ligne->findChild<QObject *>(u"infoBulleSansCode"_s);
    QPointingDevice *doigt = m_doigt.get();
    const QPoint point = ligne->mapToScene(QPointF(30, ligne->height() / 2)).toPoint();
    QObject *maintien = ligne->findChild<QObject *>(u"maintien"_s);
    QVERIFY(maintien);
    QTest::touchEvent(pilote.fenetre(), doigt).press(0, point);
    // The finger stays down until the row has judged the hold.
    QVERIFY(maintien->property("running").toBool());
    QTRY_VERIFY(!maintien->property("running").toBool());
    QVERIFY(!ligne->property("appuiLong").toBool());
    QVERIFY(!infoBulle->property("visible").toBool());
    QTest::touchEvent(pilote.fenetre(), doigt).release(0, point);
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QTRY_COMPARE(requetesSur(*m_serveur, chemins::typeCodeMembre).size(), 1);
    QCOMPARE(corpsJson(requetesSur(*m_serveur, chemins::typeCodeMembre).constFirst())
                 .value(u"membre_id"_s)
                 .toString(),
             u"m2"_s);
}

// The personal code screen as a screen reader meets it: a named focus on arrival and after a
// refusal, keys that do nothing say so, a key that stops acting hands the focus back.
void TestAcces::ecranCodePersonnelSansSouris()
{
    m_serveur->repondre("POST", chemins::connexionMembre,
                        Reponse::json(R"({"message": "Code personnel incorrect."})", 401));
    const Pilote pilote = jusquAuChoixDuMembre();
    QVERIFY(pilote.fenetre());
    QVERIFY(appuyer(pilote, u"membre0"_s));
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QTRY_COMPARE(pilote.element(u"pointsDuCode"_s)->property("longueur").toInt(), 6);
    QTRY_COMPARE(nomFocus(pilote), u"pave"_s);
    QVERIFY(focusAccessible(pilote));
    QCOMPARE(nomDe(acces(pilote.element(u"pave"_s))), u"Code personnel"_s);
    QCOMPARE(acces(pilote.element(u"titreCoquille"_s))->role(), QAccessible::Heading);
    QCOMPARE(pilote.element(u"titreCoquille"_s)->property("niveau").toInt(), 1);
    // The screen opens at its top: "Retour" is on view.
    QVERIFY(pilote.element(u"boutonRetour"_s)->mapToScene(QPointF(0, 0)).y() >= 0);

    // The keys that do nothing are inert (enabled false) and say so; they say it no more once
    // they act.
    for (const QString &nom : {u"toucheValider"_s, u"toucheEffacer"_s}) {
        QVERIFY(!pilote.element(nom)->isEnabled());
        QVERIFY(acces(pilote.element(nom))->state().disabled);
    }
    QVERIFY(!acces(pilote.element(u"touche1"_s))->state().disabled);

    // The erase key held the focus and stops acting once the code is empty: the keypad has it.
    QVERIFY(appuyer(pilote, u"touche1"_s));
    QTRY_VERIFY(pilote.element(u"toucheEffacer"_s)->isEnabled());
    QVERIFY(!acces(pilote.element(u"toucheEffacer"_s))->state().disabled);
    pilote.element(u"toucheEffacer"_s)->forceActiveFocus(Qt::TabFocusReason);
    pilote.touche(Qt::Key_Space);
    QTRY_COMPARE(nomFocus(pilote), u"pave"_s);

    for (const QChar chiffre : u"123456"_s)
        QVERIFY(appuyer(pilote, u"touche"_s + chiffre));
    QVERIFY(appuyer(pilote, u"toucheValider"_s));
    QTRY_COMPARE(texteBandeau(pilote), u"Code personnel incorrect."_s);
    QTRY_COMPARE(nomFocus(pilote), u"pave"_s);
    QVERIFY(focusAccessible(pilote));
}

// With the software renderer, the feedback of the control the keyboard reaches is drawn on that
// control and nowhere else (Material's Ripple was drawn at the window's top left).
void TestAcces::ondulationALaPlace()
{
    const QSGRendererInterface::GraphicsApi precedente = QQuickWindow::graphicsApi();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    const auto retablir = qScopeGuard([precedente] { QQuickWindow::setGraphicsApi(precedente); });
    const Pilote pilote = jusquAuChoixDuMembre();
    QVERIFY(pilote.fenetre());
    // The scene graph's backend is chosen once per process: on a display, where an earlier
    // window set it, only the offscreen run checks this.
    if (pilote.fenetre()->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        QSKIP("the software renderer could not be chosen in this process");
    // A click where there is nothing: no ring, no feedback anywhere.
    QTest::mouseClick(pilote.fenetre(), Qt::LeftButton, {},
                      QPoint(4, pilote.fenetre()->height() - 4));
    const QImage sansFocus = pilote.imageStable();
    // The first key after the pointer shows the ring where the focus is.
    pilote.touche(Qt::Key_Tab);
    QQuickItem *ligne = pilote.fenetre()->activeFocusItem();
    QVERIFY(ligne && ligne->objectName().startsWith(u"membre"_s));
    QTRY_VERIFY(anneauDe(ligne));
    const QImage avecFocus = pilote.imageStable();
    QCOMPARE(avecFocus.size(), sansFocus.size());
    const qreal echelle = avecFocus.devicePixelRatio();
    const QRect zone = QRectF(ligne->mapRectToScene(QRectF(0, 0, ligne->width(), ligne->height()))
                                  .adjusted(-4, -4, 4, 4))
                           .toAlignedRect();
    int ailleurs = 0;
    for (int y = 0; y < avecFocus.height(); ++y) {
        for (int x = 0; x < avecFocus.width(); ++x) {
            if (avecFocus.pixel(x, y) != sansFocus.pixel(x, y) &&
                !zone.contains(QPoint(int(x / echelle), int(y / echelle))))
                ++ailleurs;
        }
    }
    QCOMPARE(ailleurs, 0);
}

// Every kind of button, pressed through accessibility, by Enter and by the keypad's Enter, acts
// exactly once per press, like Space; it offers Press once (and Toggle once when it is
// checkable), whatever Qt's role for it lists; a disabled one does nothing.
void TestAcces::boutonsUneFoisParAppui_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<bool>("cochable");
    QTest::addColumn<int>("attendus");

    const QString theme = u"qrc:/Orvalune/Theme/"_s;
    QTest::addRow("BoutonPlein") << theme << QByteArray("BoutonPlein { text: \"Continuer\" }")
                                 << false << 1;
    QTest::addRow("BoutonPlein inactif")
        << theme << QByteArray("BoutonPlein { text: \"Continuer\"; enabled: false }") << false << 0;
    QTest::addRow("BoutonContour")
        << theme << QByteArray("BoutonContour { text: \"Retour\" }") << false << 1;
    QTest::addRow("BoutonTexte") << theme << QByteArray("BoutonTexte { text: \"Copier\" }") << false
                                 << 1;
    QTest::addRow("ToolButton") << theme
                                << QByteArray("ToolButton { Accessible.name: \"Actualiser\" }")
                                << false << 1;
    QTest::addRow("Touche") << u"qrc:/Orvalune/Pave/"_s << QByteArray("Touche { texte: \"5\" }")
                            << false << 1;
    QTest::addRow("Touche inactive")
        << u"qrc:/Orvalune/Pave/"_s << QByteArray("Touche { texte: \"5\"; active: false }") << false
        << 0;
    const QString ouverture = u"qrc:/Orvalune/EcransOuverture/"_s;
    QTest::addRow("PuceType") << ouverture << QByteArray("PuceType { text: \"Famille\" }") << true
                              << 1;
    QTest::addRow("CaseACocher") << ouverture
                                 << QByteArray("CaseACocher { text: \"Me reconnaître\" }") << true
                                 << 1;
    QTest::addRow("LigneMembre") << ouverture << QByteArray("LigneMembre {}") << false << 1;
    const QString espace = u"qrc:/Orvalune/EcranEspace/"_s;
    QTest::addRow("BoutonOnglet") << espace << QByteArray("BoutonOnglet { text: \"Marché\" }")
                                  << true << 1;
}

void TestAcces::boutonsUneFoisParAppui()
{
    QFETCH(QString, module);
    QFETCH(QByteArray, qml);
    QFETCH(bool, cochable);
    QFETCH(int, attendus);
    orvalune::installerAccesQuick();
    // What a screen's buttons start with: the keyboard's filter comes with it.
    QVERIFY(orvalune::ModeClavier::instance());

    QQmlEngine moteur;
    moteur.addImportPath(u"qrc:/"_s);
    QQmlComponent composant(&moteur);
    // Placed in the module's own folder, the document reaches its internal types.
    composant.setData("import QtQuick\nimport QtQuick.Controls\n" + qml,
                      QUrl(module + u"Essai.qml"_s));
    QVariantMap proprietes;
    if (qml.startsWith("LigneMembre"))
        proprietes.insert(u"membre"_s, QVariant::fromValue(*orvalune::Membre::depuisJson(
                                           Json::parse(R"({"id": "m1", "prenom": "Camille"})"))));
    std::unique_ptr<QObject> objet(composant.createWithInitialProperties(proprietes));
    QVERIFY2(objet, qPrintable(composant.errorString()));
    auto *bouton = qobject_cast<QQuickItem *>(objet.get());
    QVERIFY(bouton);
    QQuickWindow fenetre;
    fenetre.resize(300, 200);
    bouton->setParentItem(fenetre.contentItem());
    fenetre.show();
    fenetre.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));

    QSignalSpy clics(bouton, SIGNAL(clicked()));
    QAccessibleInterface *interface = acces(bouton);
    QVERIFY(interface && interface->actionInterface());
    const QString presser = QAccessibleActionInterface::pressAction();
    const QString basculer = QAccessibleActionInterface::toggleAction();
    const QStringList actions = interface->actionInterface()->actionNames();
    QCOMPARE(actions.count(presser), 1);
    QCOMPARE(actions.count(basculer), cochable ? 1 : 0);

    int appuis = 0;
    interface->actionInterface()->doAction(presser);
    QCOMPARE(clics.count(), ++appuis * attendus);
    if (cochable) {
        interface->actionInterface()->doAction(basculer);
        QCOMPARE(clics.count(), ++appuis * attendus);
    }
    bouton->forceActiveFocus();
    for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(&fenetre, touche);
        QCOMPARE(clics.count(), ++appuis * attendus);
    }
}

void TestAcces::parcours_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<bool>("clavier");
    for (const QSize taille : {QSize(1100, 720), QSize(360, 640)}) {
        const QString dimensions = u"%1×%2"_s.arg(taille.width()).arg(taille.height());
        QTest::addRow("lecteur d’écran %s", qPrintable(dimensions)) << taille << false;
        QTest::addRow("clavier %s", qPrintable(dimensions)) << taille << true;
    }
}

// From start-up to logout, as a screen reader user (accessibility actions, names read from the
// tree) and as a keyboard user (keys only, names of what takes the focus): every figure of
// every tab is read, the focus is always on view, named and ringed.
void TestAcces::parcours()
{
    QFETCH(QSize, taille);
    QFETCH(bool, clavier);
    m_serveur->repondre("POST", chemins::typeCodeMembre, Reponse::json(R"({"longueur": 4})"));
    m_serveur->repondre("POST", chemins::connexionMembre, Reponse::json(R"({"ok": true})"));
    // Every resource of the espace answered, those this test shows in its own way below.
    for (const orvalune::test::RessourceEspace &ressource : orvalune::test::ressourcesEspace)
        m_serveur->repondre("GET", ressource.chemin,
                            Reponse::json(orvalune::test::donnee(ressource.reponse)));
    m_serveur->repondre("GET", chemins::etat, Reponse::json(etatServi));
    m_serveur->repondre("GET", chemins::marche, Reponse::json(marcheServi));
    m_serveur->repondre("GET", chemins::carte, Reponse::json(donnee(u"carte_active.json")));
    m_serveur->repondre("POST", chemins::deconnexion,
                        Reponse::json(R"({"message": "Serveur en maintenance."})", 503));
    const Pilote pilote = lancer();
    QVERIFY(pilote.fenetre());
    QQuickWindow *fenetre = pilote.fenetre();
    fenetre->resize(taille);
    QTRY_COMPARE(fenetre->size(), taille);

    // The focus, when the keyboard leads, is on view, ringed where the control draws one.
    const auto focusEnVue = [&](QQuickItem *limite) {
        QQuickItem *focus = fenetre->activeFocusItem();
        if (!focus || !clavier)
            return true;
        const QRectF zone = focus->mapRectToScene(QRectF(0, 0, focus->width(), focus->height()));
        const qreal bas = limite ? limite->mapToScene(QPointF(0, 0)).y() : fenetre->height();
        return zone.top() >= -1 && zone.bottom() <= bas + 1;
    };
    const auto presser = [&](const QString &nom) {
        if (!clavier)
            return appuyer(pilote, nom);
        pilote.touche(Qt::Key_Return);
        return true;
    };

    // The espace code.
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    QVERIFY(focusAccessible(pilote));
    QCOMPARE(acces(pilote.element(u"champCode"_s))->text(QAccessible::Description), QString());
    for (const char lettre : QByteArray("FAM42"))
        QTest::keyClick(fenetre, lettre);
    if (clavier) {
        pilote.touche(Qt::Key_Tab);
        QCOMPARE(nomFocus(pilote), u"caseSeSouvenir"_s);
        QVERIFY(anneauDe(pilote.element(u"caseSeSouvenir"_s)));
        QVERIFY(focusEnVue(nullptr));
        pilote.touche(Qt::Key_Tab);
        QCOMPARE(nomFocus(pilote), u"boutonContinuer"_s);
        QVERIFY(focusEnVue(nullptr));
    }
    QVERIFY(presser(u"boutonContinuer"_s));

    // The member.
    QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
    QTRY_COMPARE(nomFocus(pilote), u"membre0"_s);
    QVERIFY(focusAccessible(pilote));
    // Keys were the last input (the code was typed): the ring is on.
    QVERIFY(anneauDe(pilote.element(u"membre0"_s)));
    QVERIFY(presser(u"membre0"_s));

    // The personal code.
    QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
    QTRY_COMPARE(pilote.element(u"pointsDuCode"_s)->property("longueur").toInt(), 4);
    QTRY_COMPARE(nomFocus(pilote), u"pave"_s);
    QVERIFY(focusAccessible(pilote));
    QVERIFY(focusEnVue(nullptr));
    if (clavier) {
        taperAuPave(pilote, u"2468"_s);
        QVERIFY(focusEnVue(nullptr));
    } else {
        for (const QChar chiffre : u"2468"_s)
            QVERIFY(appuyer(pilote, u"touche"_s + chiffre));
    }
    QTRY_COMPARE(nomDe(acces(pilote.element(u"pointsDuCode"_s))), u"4 chiffres sur 4 saisis"_s);
    if (clavier) {
        pilote.touche(Qt::Key_Down);
        pilote.touche(Qt::Key_Right);
        QCOMPARE(nomFocus(pilote), u"toucheValider"_s);
        QVERIFY(focusEnVue(nullptr));
    }
    QVERIFY(presser(u"toucheValider"_s));

    // The espace: every figure of every tab.
    QVERIFY(pilote.attendreEcran(u"espaceConnecte"_s));
    QObject *etat = pilote.objet(u"etatEspace"_s);
    QVERIFY(etat);
    QTRY_VERIFY_WITH_TIMEOUT(!etat->property("chargement").toBool(), 10000);
    QTRY_COMPARE(nomFocus(pilote), u"boutonOngletSession"_s);
    QVERIFY(focusAccessible(pilote));
    QVERIFY(anneauDe(pilote.element(u"boutonOngletSession"_s)));
    QQuickItem *barre = pilote.element(u"boutonOngletSession"_s);
    // Each tab by its button, with the page that holds its figures, in the order of the bar.
    const QList<std::pair<QString, QString>> onglets = {
        {u"boutonOngletSession"_s, u"tableauDeBord"_s},
        {u"boutonOngletMarche"_s, u"listeInstruments"_s},
        {u"boutonOngletCarte"_s, u"carte"_s},
        {u"boutonOngletProfil"_s, u"profil"_s}};
    for (const auto &onglet : onglets) {
        const QString &bouton = onglet.first;
        const QString &nomPage = onglet.second;
        const auto choisi = [&pilote, &bouton] {
            return pilote.element(bouton)->property("choisi").toBool();
        };
        if (clavier && !choisi()) {
            // Tab leaves the page for the tab bar; the arrows choose the tab.
            for (int i = 0; i < 30 && !nomFocus(pilote).startsWith(u"boutonOnglet"_s); ++i)
                pilote.touche(Qt::Key_Tab);
            for (qsizetype i = 0; i < onglets.size() && !choisi(); ++i)
                pilote.touche(Qt::Key_Right);
        } else if (!clavier) {
            QVERIFY(appuyer(pilote, bouton));
        }
        QTRY_VERIFY(choisi());
        QQuickItem *page = pilote.attendreElement(nomPage);
        QVERIFY(page);
        QStringList figures;
        figuresSous(page, figures);
        QVERIFY2(!figures.isEmpty(), qPrintable(nomPage));
        QStringList lus;
        if (clavier) {
            // Tab enters the page; Down walks it to its end.
            for (int i = 0; i < 8 && !dedans(fenetre->activeFocusItem(), page); ++i)
                pilote.touche(Qt::Key_Tab);
            QVERIFY2(dedans(fenetre->activeFocusItem(), page), qPrintable(nomFocus(pilote)));
            for (int pas = 0; pas < 40; ++pas) {
                QQuickItem *focus = fenetre->activeFocusItem();
                QVERIFY(focusAccessible(pilote));
                QVERIFY2(focusEnVue(barre), qPrintable(nomDe(acces(focus))));
                lus.append(nomDe(acces(focus)) + u' ' +
                           acces(focus)->text(QAccessible::Description));
                pilote.touche(Qt::Key_Down);
                if (fenetre->activeFocusItem() == focus)
                    break;
            }
            // Home and End reach both ends, Page Down and Page Up move by a screen.
            pilote.touche(Qt::Key_Home);
            QVERIFY(focusEnVue(barre));
            lus.append(nomDe(acces(fenetre->activeFocusItem())));
            pilote.touche(Qt::Key_End);
            QVERIFY(focusEnVue(barre));
            lus.append(nomDe(acces(fenetre->activeFocusItem())));
            pilote.touche(Qt::Key_PageUp);
            QVERIFY(focusEnVue(barre));
            pilote.touche(Qt::Key_PageDown);
            QVERIFY(focusEnVue(barre));
        } else {
            nomsSous(acces(page) ? acces(page) : QAccessible::queryAccessibleInterface(fenetre),
                     lus);
        }
        const QStringList manquantes = nonLues(figures, lus);
        QVERIFY2(manquantes.isEmpty(), qPrintable(nomPage + u": "_s + manquantes.join(u" | "_s) +
                                                  u"\nread: "_s + lus.join(u" | "_s)));
    }

    // Logout, cancelled once, then confirmed.
    QQuickItem *sortie = pilote.attendreElement(u"seDeconnecter"_s);
    if (clavier) {
        sortie->forceActiveFocus();
        pilote.touche(Qt::Key_End);
        QCOMPARE(nomFocus(pilote), u"seDeconnecter"_s);
        QVERIFY(focusEnVue(barre));
    }
    QVERIFY(presser(u"seDeconnecter"_s));
    QObject *dialogue = pilote.objet(u"confirmationSortie"_s);
    QTRY_VERIFY(dialogue->property("opened").toBool());
    QTRY_COMPARE(nomFocus(pilote), u"annulerSortie"_s);
    QVERIFY(anneauDe(pilote.element(u"annulerSortie"_s)));
    {
        // Named, and alone: the controls behind it are not offered.
        QAccessibleInterface *racine = QAccessible::queryAccessibleInterface(fenetre);
        QList<QAccessibleInterface *> elements;
        parcourir(racine, elements);
        bool nomme = false;
        for (QAccessibleInterface *element : std::as_const(elements)) {
            if (element->role() == QAccessible::Dialog)
                nomme = nomme || nomDe(element) == u"Se déconnecter ?"_s;
            QVERIFY2(element->role() != QAccessible::PageTab, qPrintable(nomDe(element)));
            QVERIFY2(element->object()->objectName() != u"seDeconnecter"_s &&
                         element->object()->objectName() != u"actualiser"_s,
                     qPrintable(nomDe(element)));
        }
        QVERIFY(nomme);
    }
    if (clavier) {
        pilote.touche(Qt::Key_Escape);
        QTRY_VERIFY(!dialogue->property("visible").toBool());
        QTRY_COMPARE(nomFocus(pilote), u"seDeconnecter"_s);
        QVERIFY(anneauDe(sortie));
        QVERIFY(focusEnVue(barre));
        pilote.touche(Qt::Key_Return);
        QTRY_VERIFY(dialogue->property("opened").toBool());
        QTRY_COMPARE(nomFocus(pilote), u"annulerSortie"_s);
        QVERIFY(anneauDe(pilote.element(u"annulerSortie"_s)));
        pilote.touche(Qt::Key_Tab);
        QCOMPARE(nomFocus(pilote), u"confirmerSortie"_s);
        pilote.touche(Qt::Key_Return);
    } else {
        QVERIFY(appuyer(pilote, u"annulerSortie"_s));
        QTRY_VERIFY(!dialogue->property("visible").toBool());
        QVERIFY(appuyer(pilote, u"seDeconnecter"_s));
        QTRY_VERIFY(dialogue->property("opened").toBool());
        QVERIFY(appuyer(pilote, u"confirmerSortie"_s));
    }

    // Back to the espace code, the warning announced and covering no control.
    QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
    QTRY_COMPARE(nomFocus(pilote), u"champCode"_s);
    QVERIFY(focusAccessible(pilote));
    QQuickItem *alerte = pilote.attendreElement(u"alerteAnnonce"_s);
    QVERIFY(alerte);
    QCOMPARE(acces(alerte)->role(), QAccessible::AlertMessage);
    QVERIFY(nomDe(acces(alerte)).startsWith(u"La session n’a pas pu être fermée"_s));
    // The snack bar's box, its padding included.
    QQuickItem *boite = alerte->parentItem();
    const QRectF zoneAnnonce = boite->mapRectToScene(QRectF(0, 0, boite->width(), boite->height()));
    const auto positions = [&] {
        QList<QPointF> coins;
        for (const QString &nom :
             {u"type_familial"_s, u"champCode"_s, u"caseSeSouvenir"_s, u"boutonContinuer"_s})
            coins.append(pilote.element(nom)->mapToScene(QPointF(0, 0)));
        return coins;
    };
    // The screen behind it may still be laying out (a wrapped note grows its check box): what
    // must not move is what the user sees once it is laid out.
    QVERIFY(QQuickTest::qWaitForPolish(fenetre));
    const QList<QPointF> avecAnnonce = positions();
    for (const QString &nom : {u"type_familial"_s, u"type_individuel"_s, u"type_associatif"_s,
                               u"champCode"_s, u"caseSeSouvenir"_s, u"boutonContinuer"_s}) {
        QQuickItem *controle = pilote.element(nom);
        const QRectF zone =
            controle->mapRectToScene(QRectF(0, 0, controle->width(), controle->height()));
        QVERIFY2(!zone.intersects(zoneAnnonce),
                 qPrintable(u"%1 at %2,%3 under the snack bar down to %4"_s.arg(nom)
                                .arg(zone.left())
                                .arg(zone.top())
                                .arg(zoneAnnonce.bottom())));
    }
    // Nothing moves when it goes.
    QObject *annonce = pilote.objet(u"annonce"_s);
    QVERIFY(annonce);
    QMetaObject::invokeMethod(annonce, "close");
    QTRY_VERIFY(!annonce->property("visible").toBool());
    QCOMPARE(positions(), avecAnnonce);
    QCOMPARE(requetesSur(*m_serveur, chemins::deconnexion).size(), 1);
}

QTEST_MAIN(TestAcces)
#include "tst_acces.moc"
