// Every screen and tab at the platform's larger text sizes, over the real window against the
// loopback HTTPS test server: the item tree is walked on each screen, and every visible text
// must be painted whole inside its item and its control, on view or in a page that scrolls to
// it, elided nowhere, and clear of every other text and control.

#include "application_orvalune.h"
#include "chemins_api.h"
#include "configuration.h"
#include "donnees_test.h"
#include "facteur_texte.h"
#include "pilote.h"
#include "serveur_test.h"

#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextOption>
#include <cstdio>
#include <future>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using orvalune::ApplicationOrvalune;
using orvalune::ConfigurationClient;
using orvalune::FacteurTexte;
using orvalune::test::donnee;
using orvalune::test::Pilote;
using orvalune::test::Reponse;
using orvalune::test::ServeurTest;
namespace chemins = orvalune::chemins;

#include "modules_qml.h"

class TestGrandTexte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void leviersDeLaPlateforme_data();
    void leviersDeLaPlateforme();
    void ecrans_data();
    void ecrans();

private:
    Pilote lancer(ServeurTest &serveur, QSize taille);
    // Walks the window as it shows now: the screen, and each open popup on its own (a modal one
    // alone: what lies under it is out of reach).
    void releverEcran(const Pilote &pilote, const QString &nom);

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<ApplicationOrvalune> m_application;
    QStringList m_fautes;
};

namespace {

// Long names and wide figures, where a layout runs out of room first.
const QByteArray typesServis = R"({"page": {"types": [
    {"id": "familial", "libelle": "Famille"}, {"id": "individuel", "libelle": "Individuel"},
    {"id": "universitaire", "libelle": "Université"}, {"id": "associatif", "libelle": "Association"},
    {"id": "scolaire", "libelle": "École"}]}})";
const QByteArray espaceOuvert = R"({"espace": {"id": "e1", "libelle": "Famille Martin",
    "type_compte": "familial"}, "appareil_memorise": true, "membres": [
    {"id": "m1", "prenom": "Camille", "role": "Maman", "admin": true},
    {"id": "m2", "prenom": "Élodie", "role": "Grande sœur", "a_un_code": false},
    {"id": "m3", "prenom": "Hugo"}]})";
const QByteArray etatServi = R"({
    "profil": {"id": "m1", "prenom": "Camille", "age": 12, "devise_affichage": "EUR"},
    "pouvoirs": {"administrateur": false, "mineur": true, "role": "enfant"},
    "bord": {"capitaux": 1234567.5, "capital_depart": 10000, "liquidites": 2500,
             "valeur_positions": 10000, "capital_max": 1000000, "frais_payes": 1,
             "impots_payes": 0,
             "positions": [{"symbole": "AIR", "nom": "Airvane", "quantite": 10, "valeur": 6000},
                           {"symbole": "BRV", "nom": "Boreval Industries", "quantite": 1250,
                            "valeur": 987654.32}]}})";
const QByteArray marcheServi = R"({"instruments": [
    {"symbole": "AIR", "nom": "Airvane", "prix": 12.5, "variation": 1.5},
    {"symbole": "BRV", "nom": "Boreval Industries", "prix": 1234567.89, "variation": -10.25},
    {"symbole": "CLM", "nom": "Calmor", "prix": 7, "variation": 0}]})";

bool herite(const QObject *objet, const char *classe)
{
    return objet->inherits(classe);
}

bool estUnTexte(const QQuickItem *element)
{
    return herite(element, "QQuickText") || herite(element, "QQuickTextInput") ||
           herite(element, "QQuickTextEdit");
}

bool estUnControle(const QQuickItem *element)
{
    return herite(element, "QQuickAbstractButton") || herite(element, "QQuickTextInput");
}

QString decrire(const QQuickItem *element)
{
    QString nom = element->objectName();
    for (const QQuickItem *parent = element->parentItem(); nom.isEmpty() && parent;
         parent = parent->parentItem())
        nom = parent->objectName().isEmpty() ? QString() : u"dans "_s + parent->objectName();
    const QString texte = element->property("text").toString();
    return u"%1 « %2 » (%3)"_s.arg(QString::fromLatin1(element->metaObject()->className()),
                                   texte.left(40), nom);
}

// What is painted: a text's laid-out lines, a control's whole area.
QRectF zonePeinte(const QQuickItem *element)
{
    return element->mapRectToScene(herite(element, "QQuickText")
                                       ? element->boundingRect()
                                       : QRectF(0, 0, element->width(), element->height()));
}

// One thing seen on a screen: a text or a control, where it is painted, and what of it shows
// through the frames that clip it.
struct Vu
{
    QQuickItem *element;
    QRectF zone;
    QRectF visible;
};

class Releve
{
public:
    explicit Releve(QQuickWindow *fenetre)
        : m_fenetre(fenetre)
    {
    }

    // Walks the items under `racine`; `ignore` (a popup's layer) is left to a walk of its own.
    void parcourir(QQuickItem *racine, const QQuickItem *ignore)
    {
        m_vus.clear();
        descendre(racine, ignore, 1.0);
        comparer();
    }

    QStringList fautes;

private:
    void descendre(QQuickItem *element, const QQuickItem *ignore, qreal opacite)
    {
        if (element == ignore || !element->isVisible())
            return;
        opacite *= element->opacity();
        if (opacite < 0.01)
            return;
        if (estUnTexte(element) && !element->property("text").toString().trimmed().isEmpty())
            verifierTexte(element);
        if (herite(element, "QQuickFlickable"))
            verifierDansLaFenetre(element, zonePeinte(element));
        if (estUnTexte(element) || estUnControle(element)) {
            const QRectF zone = zonePeinte(element);
            m_vus.append({element, zone, zone & decoupe(element)});
        }
        const QList<QQuickItem *> enfants = element->childItems();
        for (QQuickItem *enfant : enfants)
            descendre(enfant, ignore, opacite);
    }

    // The part of the window the frames around `element` let show.
    QRectF decoupe(const QQuickItem *element) const
    {
        QRectF zone(QPointF(0, 0), m_fenetre->size());
        for (const QQuickItem *parent = element->parentItem(); parent;
             parent = parent->parentItem()) {
            if (parent->clip())
                zone &= parent->mapRectToScene(QRectF(0, 0, parent->width(), parent->height()));
        }
        return zone;
    }

    void verifierDansLaFenetre(const QQuickItem *element, const QRectF &zone)
    {
        const QRectF fenetre(QPointF(0, 0), m_fenetre->size());
        if (!fenetre.adjusted(-1, -1, 1, 1).contains(zone))
            fautes << u"hors de la fenêtre : %1 en %2,%3 %4×%5"_s.arg(decrire(element))
                          .arg(zone.x())
                          .arg(zone.y())
                          .arg(zone.width())
                          .arg(zone.height());
    }

    void verifierTexte(QQuickItem *element)
    {
        // The text is laid out inside the item's padding.
        const qreal largeur = element->property("contentWidth").toReal() +
                              element->property("leftPadding").toReal() +
                              element->property("rightPadding").toReal();
        const qreal hauteur = element->property("contentHeight").toReal() +
                              element->property("topPadding").toReal() +
                              element->property("bottomPadding").toReal();
        if (element->property("truncated").toBool())
            fautes << u"élidé : "_s + decrire(element);
        // A field scrolls its own line sideways; its height must hold the line.
        const bool champ = herite(element, "QQuickTextInput");
        if ((!champ && largeur > element->width() + 1) || hauteur > element->height() + 1)
            fautes << u"plus grand que son élément : %1, %2×%3 dans %4×%5"_s.arg(decrire(element))
                          .arg(largeur)
                          .arg(hauteur)
                          .arg(element->width())
                          .arg(element->height());

        // A text that wraps at words breaks none: a word wider than its room would be split
        // (figures, which may wrap anywhere, are left to the checks above).
        const int retour = element->property("wrapMode").toInt();
        if (retour == QTextOption::WordWrap ||
            retour == QTextOption::WrapAtWordBoundaryOrAnywhere) {
            const QFontMetricsF metriques(element->property("font").value<QFont>());
            const qreal place = element->width() - element->property("leftPadding").toReal() -
                                element->property("rightPadding").toReal();
            // Between two places where a line may end (spaces, but also after a slash).
            const QString texte = element->property("text").toString();
            QTextBoundaryFinder coupures(QTextBoundaryFinder::Line, texte);
            qsizetype debut = 0;
            while (coupures.toNextBoundary() >= 0) {
                const QString mot = texte.sliced(debut, coupures.position() - debut).trimmed();
                debut = coupures.position();
                if (metriques.horizontalAdvance(mot) > place + 1)
                    fautes << u"mot coupé « %1 » : %2"_s.arg(mot, decrire(element));
            }
        }

        const QRectF zone = zonePeinte(element);
        // Inside the control that holds it, and reached: on view, or in a page that scrolls to it.
        bool defile = false;
        bool dansSonControle = false;
        for (const QQuickItem *parent = element->parentItem(); parent;
             parent = parent->parentItem()) {
            const QRectF cadre = parent->mapRectToScene(
                QRectF(0, 0, parent->width(), parent->height()).adjusted(-1, -1, 1, 1));
            if (!dansSonControle && herite(parent, "QQuickControl")) {
                dansSonControle = true;
                if (!cadre.contains(zone))
                    fautes << u"déborde de son contrôle %1 : %2"_s.arg(decrire(parent),
                                                                       decrire(element));
            }
            if (herite(parent, "QQuickFlickable")) {
                defile = true;
                const auto *contenu = parent->property("contentItem").value<QQuickItem *>();
                // A list's content may start above or left of 0 (its origin).
                const QRectF dans = contenu->mapRectFromScene(zone);
                const QRectF etendue(
                    parent->property("originX").toReal(), parent->property("originY").toReal(),
                    std::max(parent->property("contentWidth").toReal(), parent->width()),
                    std::max(parent->property("contentHeight").toReal(), parent->height()));
                if (!etendue.adjusted(-1, -1, 1, 1).contains(dans))
                    fautes
                        << u"hors de ce que sa page fait défiler (%1,%2 à %3,%4 sur %5×%6) : %7"_s
                               .arg(dans.left())
                               .arg(dans.top())
                               .arg(dans.right())
                               .arg(dans.bottom())
                               .arg(etendue.width())
                               .arg(etendue.height())
                               .arg(decrire(element));
                break;
            }
        }
        if (!defile)
            verifierDansLaFenetre(element, zone);
    }

    static bool parente(const QQuickItem *a, const QQuickItem *b)
    {
        for (const QQuickItem *p = a; p; p = p->parentItem()) {
            if (p == b)
                return true;
        }
        for (const QQuickItem *p = b; p; p = p->parentItem()) {
            if (p == a)
                return true;
        }
        return false;
    }

    void comparer()
    {
        for (qsizetype i = 0; i < m_vus.size(); ++i) {
            for (qsizetype j = i + 1; j < m_vus.size(); ++j) {
                const Vu &a = m_vus.at(i);
                const Vu &b = m_vus.at(j);
                const QRectF commun = a.visible & b.visible;
                if (commun.width() <= 1 || commun.height() <= 1 || parente(a.element, b.element))
                    continue;
                fautes << u"se chevauchent de %1×%2 : %3 et %4"_s.arg(commun.width())
                              .arg(commun.height())
                              .arg(decrire(a.element), decrire(b.element));
            }
        }
    }

    QQuickWindow *m_fenetre;
    QList<Vu> m_vus;
};

} // namespace

void TestGrandTexte::initTestCase()
{
    ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(u"Material"_s);
}

// A layout that a larger text sends round in circles says so, and is then left half done.
void TestGrandTexte::init()
{
    QTest::failOnWarning(QRegularExpression(u"loop detected|Binding loop"_s));
}

void TestGrandTexte::cleanup()
{
    m_application.reset();
    m_dossier.reset();
    FacteurTexte::instance()->imposer(std::nullopt);
}

Pilote TestGrandTexte::lancer(ServeurTest &serveur, QSize taille)
{
    m_application.reset();
    m_dossier = std::make_unique<QTemporaryDir>();
    ConfigurationClient configuration;
    configuration.adresseBase = serveur.adresseBase();
    configuration.autoritesSupplementaires = ServeurTest::autorite();
    configuration.dossierDonnees = m_dossier->path();
    m_application = std::make_unique<ApplicationOrvalune>(configuration);
    if (!m_application->lancer())
        return Pilote(nullptr);
    QQuickWindow *fenetre = m_application->fenetre();
    fenetre->resize(taille);
    if (!QTest::qWaitForWindowExposed(fenetre))
        return Pilote(nullptr);
    return Pilote(fenetre);
}

void TestGrandTexte::releverEcran(const Pilote &pilote, const QString &nom)
{
    QQuickWindow *fenetre = pilote.fenetre();
    // Transitions and ripples over, the layout settled.
    (void)pilote.imageStable(2s);
    QQuickItem *couche = nullptr;
    bool modale = false;
    const QList<QQuickItem *> enfants = fenetre->contentItem()->childItems();
    for (QQuickItem *enfant : enfants) {
        if (herite(enfant, "QQuickOverlay"))
            couche = enfant;
    }
    QList<QQuickItem *> fenetresSurgies;
    if (couche) {
        const QList<QQuickItem *> surgies = couche->childItems();
        for (QQuickItem *surgie : surgies) {
            if (!surgie->isVisible() || !herite(surgie, "QQuickPopupItem"))
                continue;
            fenetresSurgies << surgie;
            const QObject *popup = surgie->parent();
            modale = modale || (popup && popup->property("modal").toBool());
        }
    }
    const auto noter = [&](Releve &releve, const QString &ou) {
        for (const QString &faute : std::as_const(releve.fautes))
            m_fautes << u"%1%2 : %3"_s.arg(nom, ou, faute);
    };
    if (!modale) {
        Releve releve(fenetre);
        releve.parcourir(fenetre->contentItem(), couche);
        noter(releve, QString());
    }
    for (QQuickItem *surgie : std::as_const(fenetresSurgies)) {
        Releve releve(fenetre);
        releve.parcourir(surgie, nullptr);
        noter(releve, u" (fenêtre surgie)"_s);
    }
    // The keypad's keys keep their drawn proportions, whatever their size.
    for (const QString &touche : {u"touche1"_s, u"toucheValider"_s}) {
        const QQuickItem *element = pilote.element(touche);
        if (element && std::abs(element->width() * 60 - element->height() * 74) > 60)
            m_fautes << u"%1 : %2 n’a plus ses proportions (%3×%4)"_s.arg(nom, touche)
                            .arg(element->width())
                            .arg(element->height());
    }
}

void TestGrandTexte::leviersDeLaPlateforme_data()
{
    QTest::addColumn<QByteArray>("miseAEchelle");
    QTest::addColumn<QByteArray>("dpi");
    QTest::addColumn<qreal>("attendu");
    QTest::addRow("sans zoom, 96 dpi") << QByteArray("0") << QByteArray("96") << 1.0;
    QTest::addRow("sans zoom, 144 dpi") << QByteArray("0") << QByteArray("144") << 1.5;
    QTest::addRow("sans zoom, 192 dpi") << QByteArray("0") << QByteArray("192") << 2.0;
    QTest::addRow("sans zoom, 288 dpi, borné") << QByteArray("0") << QByteArray("288") << 2.0;
    QTest::addRow("sans zoom, 48 dpi, borné") << QByteArray("0") << QByteArray("48") << 0.85;
    // Qt's zoom already carries the text size to the whole window.
    QTest::addRow("zoom, 144 dpi") << QByteArray("1") << QByteArray("144") << 1.0;
    QTest::addRow("zoom, 192 dpi") << QByteArray("1") << QByteArray("192") << 1.0;
}

// The text factor as the platform sets it, read by this executable started again under that
// setting (the DPI is read once per process).
void TestGrandTexte::leviersDeLaPlateforme()
{
    QFETCH(QByteArray, miseAEchelle);
    QFETCH(QByteArray, dpi);
    QFETCH(qreal, attendu);
    QProcess processus;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(u"QT_ENABLE_HIGHDPI_SCALING"_s, QString::fromLatin1(miseAEchelle));
    environnement.insert(u"QT_FONT_DPI"_s, QString::fromLatin1(dpi));
    environnement.insert(u"ORVALUNE_DIRE_FACTEUR_TEXTE"_s, u"1"_s);
    processus.setProcessEnvironment(environnement);
    processus.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(processus.waitForFinished(60000));
    QCOMPARE(processus.exitCode(), 0);
    const QList<QByteArray> lu = processus.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(lu.size(), 2);
    QCOMPARE(lu.at(0).toDouble(), attendu);
    // And the theme's running text follows.
    QCOMPARE(lu.at(1).toInt(), qRound(14 * attendu));
}

void TestGrandTexte::ecrans_data()
{
    QTest::addColumn<qreal>("facteur");
    QTest::addColumn<QSize>("taille");
    for (const qreal facteur : {1.0, 1.5, 2.0}) {
        for (const QSize taille : {QSize(360, 640), QSize(1100, 720)})
            QTest::addRow("×%s %d×%d", qPrintable(QString::number(facteur)), taille.width(),
                          taille.height())
                << facteur << taille;
    }
}

// Every screen and tab, from the version check to the logout warning, then the forced update
// and its dialog.
void TestGrandTexte::ecrans()
{
    QFETCH(qreal, facteur);
    QFETCH(QSize, taille);
    FacteurTexte::instance()->imposer(facteur);
    QCOMPARE(FacteurTexte::instance()->facteur(), facteur);
    m_fautes.clear();

    {
        ServeurTest serveur;
        const Reponse version = Reponse::json(
            "{\"version\": \"" + QByteArray(orvalune::configuration::versionApplication) + "\"}");
        // The version's answer waits until the check's screen has been walked, however loaded
        // the machine; it goes at the latest when `porte` is gone (a failed test) or after 20 s.
        auto porte = std::make_shared<std::promise<void>>();
        serveur.repondre(
            "GET", chemins::version,
            [ouverte = porte->get_future().share(), version](const orvalune::test::RequeteRecue &) {
                ouverte.wait_for(20s);
                return version;
            });
        serveur.repondre("GET", chemins::types, Reponse::json(typesServis));
        serveur.repondre(
            "POST", chemins::espace,
            Reponse::json(
                R"({"message": "Ce code d’espace est inconnu. Vérifiez-le auprès de la personne qui a créé l’espace."})",
                401));
        const Pilote pilote = lancer(serveur, taille);
        QVERIFY(pilote.fenetre());

        // The check's busy ring never settles: the screen is walked at its first frame.
        QVERIFY(pilote.attendreEcran(u"ecranDeVerification"_s));
        QSignalSpy image(pilote.fenetre(), &QQuickWindow::frameSwapped);
        QVERIFY(image.wait());
        Releve verification(pilote.fenetre());
        verification.parcourir(pilote.fenetre()->contentItem(), nullptr);
        for (const QString &faute : std::as_const(verification.fautes))
            m_fautes << u"vérification : "_s + faute;
        porte->set_value();

        QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
        releverEcran(pilote, u"code d’espace"_s);
        QVERIFY(pilote.cliquer(u"type_individuel"_s));
        QVERIFY(pilote.taper(u"champCode"_s, u"FAUX-CODE"_s));
        pilote.touche(Qt::Key_Return);
        QVERIFY(pilote.attendreElement(u"bandeau"_s));
        releverEcran(pilote, u"code d’espace refusé"_s);

        serveur.repondre("POST", chemins::espace, Reponse::json(espaceOuvert));
        serveur.repondre("POST", chemins::typeCodeMembre, Reponse::json(R"({"longueur": 6})"));
        QVERIFY(pilote.taper(u"champCode"_s, u"FAM-2024"_s));
        QVERIFY(pilote.cliquer(u"boutonContinuer"_s));
        QVERIFY(pilote.attendreEcran(u"ecranChoixMembre"_s));
        releverEcran(pilote, u"choix du membre"_s);

        QVERIFY(pilote.cliquer(u"membre0"_s));
        QVERIFY(pilote.attendreEcran(u"ecranCodePersonnel"_s));
        QTRY_COMPARE(pilote.element(u"pointsDuCode"_s)->property("longueur").toInt(), 6);
        QVERIFY(pilote.cliquer(u"touche4"_s));
        releverEcran(pilote, u"code personnel"_s);

        serveur.repondre("POST", chemins::connexionMembre, Reponse::json(R"({"ok": true})"));
        // Every resource of the espace answered, those with long names and wide figures below.
        for (const orvalune::test::RessourceEspace &ressource : orvalune::test::ressourcesEspace)
            serveur.repondre("GET", ressource.chemin, Reponse::json(donnee(ressource.reponse)));
        serveur.repondre("GET", chemins::etat, Reponse::json(etatServi));
        serveur.repondre("GET", chemins::marche, Reponse::json(marcheServi));
        serveur.repondre("GET", chemins::carte, Reponse::json(donnee(u"carte_active.json")));
        for (const QChar chiffre : u"23456"_s)
            QVERIFY(pilote.cliquer(u"touche"_s + chiffre));
        QVERIFY(pilote.cliquer(u"toucheValider"_s));
        QVERIFY(pilote.attendreEcran(u"espaceConnecte"_s));
        QObject *etat = pilote.objet(u"etatEspace"_s);
        QVERIFY(etat);
        QTRY_VERIFY_WITH_TIMEOUT(!etat->property("chargement").toBool(), 10000);
        for (const QString &onglet : {u"Session"_s, u"Marche"_s, u"Carte"_s, u"Profil"_s}) {
            QVERIFY(pilote.cliquer(u"boutonOnglet"_s + onglet));
            QTRY_VERIFY(pilote.element(u"onglet"_s + onglet));
            releverEcran(pilote, u"onglet "_s + onglet);
        }

        serveur.repondre("POST", chemins::deconnexion,
                         Reponse::json(R"({"message": "Serveur en maintenance."})", 503));
        QVERIFY(pilote.cliquer(pilote.attendreElement(u"seDeconnecter"_s)));
        QVERIFY(pilote.attendreElement(u"confirmerSortie"_s));
        releverEcran(pilote, u"dialogue de sortie"_s);
        QVERIFY(pilote.cliquer(u"confirmerSortie"_s));
        QVERIFY(pilote.attendreEcran(u"ecranCodeEspace"_s));
        QVERIFY(pilote.attendreElement(u"alerteAnnonce"_s));
        releverEcran(pilote, u"avertissement de sortie"_s);
        m_application.reset();
    }
    {
        ServeurTest serveur;
        serveur.repondre("GET", chemins::version, Reponse::json(donnee(u"version_imposee.json")));
        const Pilote pilote = lancer(serveur, taille);
        QVERIFY(pilote.fenetre());
        QVERIFY(pilote.attendreEcran(u"ecranMiseAJourImposee"_s));
        releverEcran(pilote, u"mise à jour imposée"_s);
        QVERIFY(pilote.cliquer(u"boutonTelecharger"_s));
        QVERIFY(pilote.attendreElement(u"texteAdresse"_s));
        releverEcran(pilote, u"dialogue de l’adresse"_s);
        m_application.reset();
    }
    if (!m_fautes.isEmpty())
        QFAIL(qPrintable(u"\n"_s + m_fautes.join(u'\n')));
}

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    // Started again by leviersDeLaPlateforme: says the factor the platform gives and the
    // theme's running text size, and ends.
    if (qEnvironmentVariableIsSet("ORVALUNE_DIRE_FACTEUR_TEXTE")) {
        QQmlEngine moteur;
        moteur.addImportPath(u"qrc:/"_s);
        QQmlComponent composant(&moteur);
        composant.setData("import QtQml\nimport Orvalune.Theme\n"
                          "QtObject { readonly property int corps: ThemeOrvalune.tailleCorps }",
                          QUrl());
        const std::unique_ptr<QObject> objet(composant.create());
        if (!objet) {
            std::fprintf(stderr, "%s\n", qPrintable(composant.errorString()));
            return EXIT_FAILURE;
        }
        std::printf("%g %d\n", FacteurTexte::instance()->facteur(),
                    objet->property("corps").toInt());
        return EXIT_SUCCESS;
    }
    TestGrandTexte test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_grand_texte.moc"
