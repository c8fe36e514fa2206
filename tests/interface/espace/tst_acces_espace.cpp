// The connected espace in a real window, as assistive technologies and the keyboard reach it:
// what QAccessible exposes for each control (name, role, state, actions), what its actions do
// (checked against the loopback HTTPS test server's record of requests), and the keys.
//
// Offscreen, Qt has no platform accessibility: QAccessible::isActive() stays false, and the
// controls then mirror neither their text nor their checked state into what assistive
// technologies read; the espace sets both itself, so the table holds there too. With
// ORVALUNE_ACCES_ACTIF set, the test runs under a real AT-SPI bridge (see CMakeLists.txt) and
// first waits for accessibility to be active, so the same table is checked as Orca would see it.

#include "acces_quick.h"
#include "application_orvalune.h"
#include "chemins_api.h"
#include "client_orvalune.h"
#include "donnees_test.h"
#include "etat_espace_connecte.h"
#include "ouverture.h"
#include "pilote.h"
#include "serveur_test.h"

#include <QAccessible>
#include <QFont>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace orvalune;
using namespace orvalune::test;

#include "modules_qml.h"

namespace {

using Onglet = EtatEspaceConnecte::Onglet;

// The Onglet's key, which names its items: `boutonOngletMarche`, `ongletMarche`.
QString nomDe(Onglet onglet)
{
    return QString::fromLatin1(QMetaEnum::fromType<Onglet>().valueToKey(int(onglet)));
}

const QByteArray etat = R"({
    "profil": {"id": "m1", "prenom": "Camille", "age": 12, "devise_affichage": "EUR"},
    "pouvoirs": {"administrateur": false, "mineur": true, "role": "enfant"},
    "bord": {"capitaux": 12500, "capital_depart": 10000, "liquidites": 2500,
             "valeur_positions": 10000, "capital_max": 1000000,
             "positions": [{"symbole": "AIR", "nom": "Airvane", "quantite": 10, "valeur": 6000}]}})";
const QByteArray carte = R"({"carte": {"numero_masque": "**** 4821", "titulaire": "camille",
    "plafond": 500, "etat": "active"}})";

// The application window's dress around the espace, as the application root gives it.
const QByteArray fenetreQml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvalune.EcranEspace
import Orvalune.Theme

ApplicationWindow {
    id: fenetre
    required property var ouverture
    width: 360
    height: 740
    visible: true
    font.family: ThemeOrvalune.police
    font.pixelSize: 14
    Material.theme: Material.Dark
    Material.accent: ThemeOrvalune.or
    Material.background: ThemeOrvalune.bleuNuit
    Material.foreground: ThemeOrvalune.texteClair

    EspaceConnecte {
        objectName: "espace"
        anchors.fill: parent
        ouverture: fenetre.ouverture
    }
}
)";

QAccessibleInterface *interfaceDe(QQuickItem *element)
{
    return element ? QAccessible::queryAccessibleInterface(element) : nullptr;
}

// Every interface under `racine`, depth first.
void parcourir(QAccessibleInterface *racine, const std::function<void(QAccessibleInterface *)> &f)
{
    for (int i = 0; i < racine->childCount(); ++i) {
        if (QAccessibleInterface *enfant = racine->child(i)) {
            f(enfant);
            parcourir(enfant, f);
        }
    }
}

} // namespace

class TestAccesEspace : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServeurTest> m_serveur;
    std::unique_ptr<QTemporaryDir> m_donnees;
    std::unique_ptr<ClientOrvalune> m_client;
    std::unique_ptr<Ouverture> m_ouverture;
    std::unique_ptr<QQmlApplicationEngine> m_moteur;
    QQuickWindow *m_fenetre = nullptr;
    QObject *m_etat = nullptr;

    [[nodiscard]] Pilote pilote() const { return Pilote(m_fenetre); }

    QQuickItem *element(const QString &nom) const { return pilote().attendreElement(nom); }

    qsizetype requetesVers(const QByteArray &chemin) const
    {
        qsizetype nombre = 0;
        for (const RequeteRecue &requete : m_serveur->requetes())
            nombre += requete.chemin == chemin ? 1 : 0;
        return nombre;
    }

    // Presses through the accessibility action, as a screen reader does.
    static bool presser(QQuickItem *element)
    {
        QAccessibleInterface *acces = interfaceDe(element);
        if (!acces || !acces->actionInterface() ||
            !acces->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()))
            return false;
        acces->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }

    bool ouvrirDialogue()
    {
        m_etat->setProperty("onglet", int(Onglet::Profil));
        auto *dialogue = m_fenetre->findChild<QObject *>(u"confirmationSortie"_s);
        return dialogue && presser(element(u"seDeconnecter"_s)) &&
               QTest::qWaitFor([&] { return dialogue->property("opened").toBool(); });
    }

    [[nodiscard]] bool dialogueOuvert() const
    {
        return m_fenetre->findChild<QObject *>(u"confirmationSortie"_s)
            ->property("visible")
            .toBool();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(u"Material"_s);
        orvalune::ApplicationOrvalune::installerPolices();
        installerAccesQuick();
        if (qEnvironmentVariableIsSet("ORVALUNE_ACCES_ACTIF")) {
            // The AT-SPI bridge turns on once the accessibility bus has registered.
            QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
        } else {
            // Offscreen this only tells the controls that exist; it cannot make isActive() true.
            QAccessible::setActive(true);
        }
    }

    void init()
    {
        m_serveur = std::make_unique<ServeurTest>();
        // Every resource of the espace answered, those this test shows in its own way below.
        for (const RessourceEspace &ressource : ressourcesEspace)
            m_serveur->repondre("GET", ressource.chemin, Reponse::json(donnee(ressource.reponse)));
        m_serveur->repondre("GET", chemins::etat, Reponse::json(etat));
        m_serveur->repondre("GET", chemins::marche, Reponse::json(donnee(u"marche_airvane.json")));
        m_serveur->repondre("GET", chemins::carte, Reponse::json(carte));
        m_serveur->repondre("POST", chemins::deconnexion, Reponse::json("{}"));
        m_donnees = std::make_unique<QTemporaryDir>();
        ConfigurationClient configuration;
        configuration.adresseBase = m_serveur->adresseBase();
        configuration.autoritesSupplementaires = ServeurTest::autorite();
        configuration.dossierDonnees = m_donnees->path();
        m_client = std::make_unique<ClientOrvalune>(configuration);
        m_ouverture = std::make_unique<Ouverture>(m_client.get());

        m_moteur = std::make_unique<QQmlApplicationEngine>();
        m_moteur->addImportPath(u"qrc:/"_s);
        m_moteur->setInitialProperties(
            {{u"ouverture"_s, QVariant::fromValue<QObject *>(m_ouverture.get())}});
        m_moteur->loadData(fenetreQml);
        QVERIFY(!m_moteur->rootObjects().isEmpty());
        m_fenetre = qobject_cast<QQuickWindow *>(m_moteur->rootObjects().constFirst());
        QVERIFY(m_fenetre);
        m_fenetre->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_fenetre));
        m_etat = m_fenetre->findChild<QObject *>(u"etatEspace"_s);
        QVERIFY(m_etat);
        QTRY_VERIFY_WITH_TIMEOUT(!m_etat->property("chargement").toBool(), 10000);
        QCOMPARE(m_serveur->nombreRequetes(), requetesParChargement);
    }

    void cleanup()
    {
        m_moteur.reset();
        m_fenetre = nullptr;
        m_etat = nullptr;
        m_ouverture.reset();
        m_client.reset();
        m_serveur.reset();
        m_donnees.reset();
    }

    // What a screen reader reads for each control, and that a finger can hit it.
    void controles_data()
    {
        QTest::addColumn<int>("onglet");
        QTest::addColumn<bool>("dialogue");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("role");

        const int pageTab = QAccessible::PageTab;
        const int bouton = QAccessible::Button;
        const int session = int(Onglet::Session);
        const int profil = int(Onglet::Profil);
        QTest::addRow("onglet Ma session")
            << session << false << u"boutonOngletSession"_s << u"Ma session"_s << pageTab;
        QTest::addRow("onglet Marché")
            << session << false << u"boutonOngletMarche"_s << u"Marché"_s << pageTab;
        QTest::addRow("onglet Ma carte")
            << session << false << u"boutonOngletCarte"_s << u"Ma carte"_s << pageTab;
        QTest::addRow("onglet Profil")
            << session << false << u"boutonOngletProfil"_s << u"Profil"_s << pageTab;
        QTest::addRow("actualiser")
            << session << false << u"actualiser"_s << u"Actualiser"_s << bouton;
        QTest::addRow("se déconnecter")
            << profil << false << u"seDeconnecter"_s << u"Se déconnecter"_s << bouton;
        QTest::addRow("annuler") << profil << true << u"annulerSortie"_s << u"Annuler"_s << bouton;
        QTest::addRow("confirmer")
            << profil << true << u"confirmerSortie"_s << u"Se déconnecter"_s << bouton;
    }

    void controles()
    {
        QFETCH(int, onglet);
        QFETCH(bool, dialogue);
        QFETCH(QString, nom);
        QFETCH(QString, texte);
        QFETCH(int, role);

        m_etat->setProperty("onglet", onglet);
        if (dialogue)
            QVERIFY(ouvrirDialogue());
        QQuickItem *controle = element(nom);
        QVERIFY(controle);
        QAccessibleInterface *acces = interfaceDe(controle);
        QVERIFY(acces);
        QCOMPARE(acces->text(QAccessible::Name), texte);
        QCOMPARE(int(acces->role()), role);
        QVERIFY(!acces->state().invisible);
        QVERIFY(!acces->state().disabled);
        QVERIFY(acces->actionInterface());
        QVERIFY2(acces->actionInterface()->actionNames().contains(
                     QAccessibleActionInterface::pressAction()),
                 qPrintable(acces->actionInterface()->actionNames().join(u',')));
        // Read once: nothing inside the control repeats its name.
        parcourir(acces, [&](QAccessibleInterface *enfant) {
            QVERIFY2(enfant->text(QAccessible::Name) != texte,
                     enfant->object()->metaObject()->className());
        });
        // A finger's target.
        QVERIFY2(controle->width() >= 48 && controle->height() >= 48,
                 qPrintable(u"%1 × %2"_s.arg(controle->width()).arg(controle->height())));
        // One stop of the Tab key per control; the tab list is one stop, the tab shown.
        if (role == QAccessible::PageTab) {
            QCOMPARE(controle->activeFocusOnTab(), controle->property("choisi").toBool());
            QAccessibleInterface *liste = acces->parent();
            QVERIFY(liste);
            QCOMPARE(liste->role(), QAccessible::PageTabList);
            QCOMPARE(liste->childCount(), EtatEspaceConnecte::descriptionsOnglets().size());
            // In the order of Onglet.
            const QByteArray cle = nom.sliced(u"boutonOnglet"_s.size()).toLatin1();
            QCOMPARE(liste->indexOfChild(acces), QMetaEnum::fromType<Onglet>().keyToValue(cle));
        } else {
            QVERIFY(controle->activeFocusOnTab());
        }
    }

    // Decorations stay out of what assistive technologies walk through, and no text is read
    // twice by an item and one of its own.
    void arbre()
    {
        for (Onglet onglet : {Onglet::Session, Onglet::Marche, Onglet::Carte, Onglet::Profil}) {
            m_etat->setProperty("onglet", int(onglet));
            QAccessibleInterface *racine = QAccessible::queryAccessibleInterface(m_fenetre);
            QVERIFY(racine);
            parcourir(racine, [&](QAccessibleInterface *acces) {
                const QByteArray classe = acces->object()->metaObject()->className();
                QVERIFY2(!classe.startsWith("Icone") && !classe.startsWith("AnneauFocus"),
                         classe.constData());
                const QString nom = acces->text(QAccessible::Name);
                if (nom.isEmpty())
                    return;
                parcourir(acces, [&](QAccessibleInterface *dedans) {
                    QVERIFY2(dedans->text(QAccessible::Name) != nom, qPrintable(nom));
                });
            });
        }
    }

    // The tabs say which one is shown, and pressing one shows its page and takes the focus with
    // it, even from inside the page left.
    void ongletsParAccessibilite()
    {
        const QList<Onglet> onglets = {Onglet::Session, Onglet::Marche, Onglet::Carte,
                                       Onglet::Profil};
        for (Onglet choisi : {Onglet::Carte, Onglet::Marche, Onglet::Profil, Onglet::Session}) {
            QVERIFY(presser(element(u"boutonOnglet"_s + nomDe(choisi))));
            QTRY_COMPARE(m_etat->property("onglet").toInt(), int(choisi));
            QCOMPARE(m_fenetre->activeFocusItem(), element(u"boutonOnglet"_s + nomDe(choisi)));
            if (choisi == Onglet::Profil)
                element(u"seDeconnecter"_s)->forceActiveFocus(Qt::TabFocusReason);
            for (Onglet onglet : onglets) {
                const QAccessible::State etat =
                    interfaceDe(element(u"boutonOnglet"_s + nomDe(onglet)))->state();
                QVERIFY(etat.checkable);
                QCOMPARE(bool(etat.checked), choisi == onglet);
                QCOMPARE(bool(etat.selected), choisi == onglet);
                QCOMPARE(pilote().element(u"onglet"_s + nomDe(onglet)) != nullptr,
                         choisi == onglet);
            }
        }
        // Choosing a tab never asks the server.
        QCOMPARE(m_serveur->nombreRequetes(), requetesParChargement);
    }

    void actualiserParAccessibilite()
    {
        QVERIFY(presser(element(u"actualiser"_s)));
        QVERIFY(m_serveur->attendreRequetes(2 * requetesParChargement));
        QCOMPARE(requetesVers(chemins::etat), 2);
        QCOMPARE(requetesVers(chemins::marche), 2);
        QCOMPARE(requetesVers(chemins::carte), 2);
    }

    // A refresh is told: the espace reports itself busy until the last answer is in, and only
    // then.
    void actualisationOccupee()
    {
        Reponse lente = Reponse::json(etat);
        lente.attenteAvantTete = std::chrono::milliseconds(600);
        m_serveur->repondre("GET", chemins::etat, lente);
        QAccessibleInterface *espace = interfaceDe(element(u"espace"_s));
        QVERIFY(espace);
        QCOMPARE(espace->role(), QAccessible::Pane);
        QVERIFY(!espace->state().busy);
        QVERIFY(presser(element(u"actualiser"_s)));
        QVERIFY(m_etat->property("chargement").toBool());
        QVERIFY(espace->state().busy);
        QTRY_VERIFY_WITH_TIMEOUT(!m_etat->property("chargement").toBool(), 10000);
        QVERIFY(!espace->state().busy);
    }

    void sortieParAccessibilite()
    {
        QVERIFY(ouvrirDialogue());
        QVERIFY(presser(element(u"annulerSortie"_s)));
        QTRY_VERIFY(!dialogueOuvert());
        QVERIFY(ouvrirDialogue());
        QVERIFY(presser(element(u"confirmerSortie"_s)));
        QVERIFY(m_serveur->attendreRequetes(requetesParChargement + 1));
        QCOMPARE(requetesVers(chemins::deconnexion), 1);
        QTRY_VERIFY(!dialogueOuvert());
    }

    // The keyboard starts on the tab shown; the arrows move along the tab bar.
    void clavierOnglets()
    {
        QTRY_COMPARE(m_fenetre->activeFocusItem(), element(u"boutonOngletSession"_s));
        pilote().touche(Qt::Key_Right);
        QCOMPARE(m_etat->property("onglet").toInt(), int(Onglet::Marche));
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"boutonOngletMarche"_s));
        QVERIFY(element(u"boutonOngletMarche"_s)->property("visualFocus").toBool());
        // Profil is the last tab.
        const auto &onglets = EtatEspaceConnecte::descriptionsOnglets();
        for (qsizetype rang = 2; rang < onglets.size(); ++rang)
            pilote().touche(Qt::Key_Right);
        QCOMPARE(m_etat->property("onglet").toInt(), int(Onglet::Profil));
        // The ends meet.
        pilote().touche(Qt::Key_Right);
        QCOMPARE(m_etat->property("onglet").toInt(), int(Onglet::Session));
        pilote().touche(Qt::Key_Left);
        QCOMPARE(m_etat->property("onglet").toInt(), int(Onglet::Profil));
        pilote().touche(Qt::Key_Left);
        const EtatEspaceConnecte::DescriptionOnglet &avantDernier = onglets.at(onglets.size() - 2);
        QCOMPARE(m_etat->property("onglet").toInt(), int(avantDernier.onglet));
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"boutonOnglet"_s + avantDernier.nom));
        // Tab leaves the tab list at once: the other tabs are no stops of their own.
        pilote().touche(Qt::Key_Tab);
        QVERIFY(!m_fenetre->activeFocusItem()->objectName().startsWith(u"boutonOnglet"_s));
        pilote().touche(Qt::Key_Backtab);
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"boutonOnglet"_s + avantDernier.nom));
        // Tab reaches the page's controls; Enter and Space act like a click.
        m_etat->setProperty("onglet", int(Onglet::Profil));
        element(u"seDeconnecter"_s)->forceActiveFocus(Qt::TabFocusReason);
        pilote().touche(Qt::Key_Return);
        QTRY_COMPARE(m_fenetre->activeFocusItem(), element(u"annulerSortie"_s));
        pilote().touche(Qt::Key_Space);
        QTRY_VERIFY(!dialogueOuvert());
    }

    void clavierActualiser_data()
    {
        QTest::addColumn<QKeyCombination>("touche");
        QTest::addRow("F5") << QKeyCombination(Qt::Key_F5);
        QTest::addRow("Ctrl+R") << QKeyCombination(Qt::ControlModifier, Qt::Key_R);
        QTest::addRow("Entrée sur Actualiser") << QKeyCombination(Qt::Key_Return);
    }

    void clavierActualiser()
    {
        QFETCH(QKeyCombination, touche);
        if (touche.key() == Qt::Key_Return)
            element(u"actualiser"_s)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_fenetre, touche.key(), touche.keyboardModifiers());
        QVERIFY(m_serveur->attendreRequetes(2 * requetesParChargement));
        QTRY_VERIFY(!m_etat->property("chargement").toBool());
        QCOMPARE(m_serveur->nombreRequetes(), 2 * requetesParChargement);
    }

    // Escape closes the logout dialog without an answer; F5 does not reload behind it.
    void clavierEchap()
    {
        QVERIFY(ouvrirDialogue());
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"annulerSortie"_s));
        QVERIFY(element(u"annulerSortie"_s)->property("visualFocus").toBool());
        QTest::keyClick(m_fenetre, Qt::Key_F5);
        QTest::keyClick(m_fenetre, Qt::Key_Escape);
        QTRY_VERIFY(!dialogueOuvert());
        // A reload run to its end: had anything been sent before, it has arrived by then.
        QTest::keyClick(m_fenetre, Qt::Key_F5);
        QVERIFY(m_serveur->attendreRequetes(2 * requetesParChargement));
        QTRY_VERIFY(!m_etat->property("chargement").toBool());
        QCOMPARE(m_serveur->nombreRequetes(), 2 * requetesParChargement);
        QCOMPARE(requetesVers(chemins::deconnexion), 0);
    }

    // A long page at a phone's size: the keys walk it, the focus stays on view above the tab
    // bar, and each row is read with its figures.
    void pageAuClavier()
    {
        m_fenetre->resize(360, 640);
        QTRY_COMPARE(m_fenetre->height(), 640);
        QTRY_COMPARE(m_fenetre->activeFocusItem(), element(u"boutonOngletSession"_s));
        const qreal barre = element(u"boutonOngletSession"_s)->mapToScene(QPointF(0, 0)).y();
        const auto enVue = [&] {
            QQuickItem *focus = m_fenetre->activeFocusItem();
            const QRectF zone =
                focus->mapRectToScene(QRectF(0, 0, focus->width(), focus->height()));
            return zone.top() >= 0 && zone.bottom() <= barre + 1;
        };
        QQuickItem *page = element(u"tableauDeBord"_s);
        for (int i = 0; i < 8 && !page->isAncestorOf(m_fenetre->activeFocusItem()); ++i)
            pilote().touche(Qt::Key_Tab);
        QVERIFY(page->isAncestorOf(m_fenetre->activeFocusItem()));
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"capitaux"_s));
        QCOMPARE(interfaceDe(element(u"capitaux"_s))->text(QAccessible::Name).left(19),
                 u"Capitaux propres : "_s);
        pilote().touche(Qt::Key_End);
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"impots"_s));
        QVERIFY(enVue());
        QAccessibleInterface *impots = interfaceDe(element(u"impots"_s));
        QVERIFY(impots->state().focused);
        QVERIFY(impots->text(QAccessible::Name).startsWith(u"Impôts simulés payés : "_s));
        pilote().touche(Qt::Key_Up);
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"commissions"_s));
        QVERIFY(enVue());
        pilote().touche(Qt::Key_Home);
        QCOMPARE(m_fenetre->activeFocusItem(), element(u"capitaux"_s));
        QVERIFY(enVue());
        pilote().touche(Qt::Key_PageDown);
        QVERIFY(m_fenetre->activeFocusItem() != element(u"capitaux"_s));
        QVERIFY(enVue());

        // The profile's way out, reached by Tab, is on view; Escape on its dialog leaves the
        // focus there, on view and ringed.
        m_etat->setProperty("onglet", int(Onglet::Profil));
        QQuickItem *sortie = element(u"seDeconnecter"_s);
        for (int i = 0; i < 20 && m_fenetre->activeFocusItem() != sortie; ++i)
            pilote().touche(Qt::Key_Tab);
        QCOMPARE(m_fenetre->activeFocusItem(), sortie);
        QVERIFY(enVue());
        QVERIFY(sortie->property("anneau").toBool());
        pilote().touche(Qt::Key_Return);
        QTRY_VERIFY(dialogueOuvert());
        pilote().touche(Qt::Key_Escape);
        QTRY_VERIFY(!dialogueOuvert());
        QTRY_COMPARE(m_fenetre->activeFocusItem(), sortie);
        QVERIFY(enVue());
        QVERIFY(sortie->property("anneau").toBool());
    }

    // The dialog is named and modal, its title a heading, and nothing behind it is read or
    // offered; all of it comes back once the dialog closes.
    void dialogueSeul()
    {
        QAccessibleInterface *espace = interfaceDe(element(u"espace"_s));
        QVERIFY(espace);
        QVERIFY(ouvrirDialogue());
        QCOMPARE(espace->childCount(), 0);
        QVERIFY(espace->state().invisible);
        bool nomme = false;
        bool titre = false;
        QStringList noms;
        parcourir(
            QAccessible::queryAccessibleInterface(m_fenetre), [&](QAccessibleInterface *acces) {
                const QString nom = acces->text(QAccessible::Name);
                nomme = nomme || (acces->role() == QAccessible::Dialog &&
                                  nom == u"Se déconnecter ?"_s && acces->state().modal);
                titre = titre ||
                        (acces->role() == QAccessible::Heading && nom == u"Se déconnecter ?"_s);
                if (!nom.isEmpty())
                    noms.append(nom);
            });
        // The dialog's role and name come from the control once accessibility is truly on (the
        // AT-SPI run); offscreen only what the espace sets itself can be read.
        if (QAccessible::isActive())
            QVERIFY(nomme);
        QVERIFY(titre);
        for (const QString &derriere :
             {u"Ma session"_s, u"Profil"_s, u"Actualiser"_s, u"Camille"_s, u"ORVALUNE"_s})
            QVERIFY2(!noms.contains(derriere), qPrintable(noms.join(u" | "_s)));
        QCOMPARE(noms.count(u"Se déconnecter"_s), 1);
        // What assistive technology is sent as the dialog closes.
        static QList<std::pair<QAccessible::Event, QObject *>> envoyes;
        envoyes.clear();
        const QAccessible::UpdateHandler precedent =
            QAccessible::installUpdateHandler([](QAccessibleEvent *evenement) {
                envoyes.append({evenement->type(), evenement->object()});
            });
        QVERIFY(presser(element(u"annulerSortie"_s)));
        QTRY_VERIFY(!dialogueOuvert());
        QAccessible::installUpdateHandler(precedent);
        QVERIFY(!espace->state().invisible);
        if (QAccessible::isActive()) {
            // The espace's children come back one by one as created: an ObjectReorder would make
            // Qt 6.4's AT-SPI bridge send signals that libatspi rejects.
            QList<QObject *> crees;
            for (const auto &[type, objet] : std::as_const(envoyes)) {
                QVERIFY(!(type == QAccessible::ObjectReorder && objet == element(u"espace"_s)));
                if (type == QAccessible::ObjectCreated)
                    crees.append(objet);
            }
            for (int i = 0; i < espace->childCount(); ++i)
                QVERIFY(crees.contains(espace->child(i)->object()));
        }
        QVERIFY(espace->childCount() > 0);
        noms.clear();
        parcourir(
            QAccessible::queryAccessibleInterface(m_fenetre),
            [&](QAccessibleInterface *acces) { noms.append(acces->text(QAccessible::Name)); });
        QVERIFY2(noms.contains(u"Ma session"_s) && noms.contains(u"Camille"_s),
                 qPrintable(noms.join(u" | "_s)));
    }
};

QTEST_MAIN(TestAccesEspace)
#include "tst_acces_espace.moc"
