// The connected espace's loading, against the loopback HTTPS test server: the three requests in
// flight together, their results applied in one change once the last has ended, the banner lines
// of the failures in their fixed order, and the loads that overlap or outlive the screen.

#include "chemins_api.h"
#include "client_orvalune.h"
#include "donnees_test.h"
#include "etat_espace_connecte.h"
#include "serveur_test.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace orvalune;
using namespace orvalune::test;
using namespace std::chrono_literals;

namespace {

const QByteArray etatComplet = R"({
    "profil": {"id": "m1", "prenom": "Camille", "age": 12, "devise_affichage": "XAF"},
    "pouvoirs": {"administrateur": true, "mineur": true, "role": "enfant"},
    "bord": {"capitaux": 1500, "capital_depart": 1000, "capital_max": 1000000}})";
const QByteArray marcheComplet = R"({"instruments": [
    {"symbole": "AIR", "nom": "Airvane", "prix": 12.5, "variation": 1.5},
    "pas un objet",
    {"nom": "sans symbole"},
    {"id": "LUM", "prix": 3}]})";
const QByteArray carteComplete = R"({"carte": {"numero_masque": "**** 1234",
    "titulaire": "camille", "plafond": 500, "geler": false, "etat": "gelee"}})";

// Holds the answers of the server's threads until the test opens it (or 20 s have passed, so
// that a failing test cannot hang the server's destruction).
class Porte
{
public:
    void ouvrir()
    {
        {
            std::lock_guard verrou(m_mutex);
            m_ouverte = true;
        }
        m_condition.notify_all();
    }
    void attendre()
    {
        std::unique_lock verrou(m_mutex);
        m_condition.wait_for(verrou, 20s, [this] { return m_ouverte; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_ouverte = false;
};

// Lets each arriving request go on only once `attendues` requests have arrived: it proves that
// they were all in flight at once. Gives up after 20 s, and then says so.
class RendezVous
{
public:
    explicit RendezVous(int attendues)
        : m_attendues(attendues)
    {
    }
    void arriver()
    {
        std::unique_lock verrou(m_mutex);
        ++m_arrivees;
        m_condition.notify_all();
        if (!m_condition.wait_for(verrou, 20s, [this] { return m_arrivees >= m_attendues; }))
            m_manque = true;
    }
    [[nodiscard]] bool tenu()
    {
        std::lock_guard verrou(m_mutex);
        return m_arrivees >= m_attendues && !m_manque;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_attendues;
    int m_arrivees = 0;
    bool m_manque = false;
};

ServeurTest::Generateur retenu(std::shared_ptr<Porte> porte, Reponse reponse)
{
    return [porte = std::move(porte), reponse = std::move(reponse)](const RequeteRecue &) {
        porte->attendre();
        return reponse;
    };
}

// The first request gets `premiere` once the door opens; the later ones get `suivante` at once.
ServeurTest::Generateur retenuLaPremiereFois(std::shared_ptr<Porte> porte, QByteArray premiere,
                                             QByteArray suivante)
{
    auto deja = std::make_shared<std::atomic_bool>(false);
    return [porte = std::move(porte), deja, premiere, suivante](const RequeteRecue &) {
        if (!deja->exchange(true)) {
            porte->attendre();
            return Reponse::json(premiere);
        }
        return Reponse::json(suivante);
    };
}

// A market answer of `nombre` instruments "<prefixe><i>" priced i, but for row `ligneChangee`
// (if any), priced one more. Their long names make a 10,000-instrument body larger than what the
// client lets a reply hold unread, so that it arrives in several reads.
QString nomLong(int i)
{
    return QStringLiteral("Nom %1 ").arg(i) + QString(120, QLatin1Char('x'));
}

Reponse marcheDe(int nombre, char prefixe, int ligneChangee = -1)
{
    QByteArray corps = R"({"instruments": [)";
    for (int i = 0; i < nombre; ++i) {
        corps += QStringLiteral(R"(%1{"symbole": "%2%3", "nom": "%4", "prix": %5})")
                     .arg(i ? QStringLiteral(",") : QString())
                     .arg(QLatin1Char(prefixe))
                     .arg(i)
                     .arg(nomLong(i))
                     .arg(i + (i == ligneChangee ? 1 : 0))
                     .toUtf8();
    }
    Reponse reponse = Reponse::json(corps + "]}");
    // Sent as they are: the server library would spend seconds compressing them.
    reponse.typeContenu = "application/octet-stream";
    return reponse;
}

// A client on the test server, and the espace's state on it.
struct Montage
{
    Montage()
    {
        ConfigurationClient configuration;
        configuration.adresseBase = serveur.adresseBase();
        configuration.autoritesSupplementaires = ServeurTest::autorite();
        configuration.dossierDonnees = dossier.path();
        client = std::make_unique<ClientOrvalune>(configuration);
        espace = std::make_unique<EtatEspaceConnecte>();
        espace->setClient(client.get());
        // Every resource answered with its usual fixture until a test says otherwise.
        for (const RessourceEspace &ressource : ressourcesEspace)
            serveur.repondre("GET", ressource.chemin, Reponse::json(donnee(ressource.reponse)));
    }

    void repondreATout(const QByteArray &etat, const QByteArray &marche, const QByteArray &carte)
    {
        serveur.repondre("GET", chemins::etat, Reponse::json(etat));
        serveur.repondre("GET", chemins::marche, Reponse::json(marche));
        serveur.repondre("GET", chemins::carte, Reponse::json(carte));
    }

    // Starts a load and waits until it has ended.
    bool charger()
    {
        QSignalSpy fini(espace.get(), &EtatEspaceConnecte::chargementFini);
        const int numero = espace->actualiser();
        return fini.wait(20000) && fini.constLast().constFirst().toInt() == numero;
    }

    ServeurTest serveur;
    QTemporaryDir dossier;
    std::unique_ptr<ClientOrvalune> client;
    std::unique_ptr<EtatEspaceConnecte> espace;
};

} // namespace

class TstEspaceConnecte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void etatInitial();
    void onglets();
    void toutReussit();
    void echecs_data();
    void echecs();
    void lectureDeLaCarte_data();
    void lectureDeLaCarte();
    void marcheSansInstruments_data();
    void marcheSansInstruments();
    void rechargementGardeLesDonnees();
    void rechargementIdentique();
    void identiqueAuSensStrict_data();
    void identiqueAuSensStrict();
    void grandMarcheActualise();
    void leDernierAFinirDecide();
    void ecranDisparu();
    void sansClient();
};

void TstEspaceConnecte::etatInitial()
{
    EtatEspaceConnecte espace;
    QCOMPARE(espace.onglet(), 0);
    QVERIFY(espace.chargement());
    QVERIFY(!espace.erreur());
    QVERIFY(!espace.etat());
    QVERIFY(!espace.profil());
    QVERIFY(!espace.marcheRecu());
    QVERIFY(!espace.carte());
    QCOMPARE(espace.devise(), QStringLiteral("EUR"));
    QCOMPARE(espace.pouvoirs(), Pouvoirs());
    using Onglet = EtatEspaceConnecte::Onglet;
    for (Onglet onglet : {Onglet::Session, Onglet::Marche, Onglet::Carte})
        QCOMPARE(espace.vue(onglet), Affichage::Vue::Attente);
    QCOMPARE(espace.vue(Onglet::Profil), Affichage::Vue::Contenu);
    // QML reads the same views, one per tab in the bar's order.
    QVariantList vues;
    for (const EtatEspaceConnecte::DescriptionOnglet &description :
         EtatEspaceConnecte::descriptionsOnglets())
        vues << static_cast<int>(espace.vue(description.onglet));
    QCOMPARE(espace.property("vues").toList(), vues);
}

void TstEspaceConnecte::onglets()
{
    // The bar's list names every tab once, in the order of the enumeration, and the bound of the
    // tab shown follows it.
    using Onglet = EtatEspaceConnecte::Onglet;
    const auto &descriptions = EtatEspaceConnecte::descriptionsOnglets();
    QCOMPARE(descriptions.size(), QMetaEnum::fromType<Onglet>().keyCount());
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        QCOMPARE(static_cast<int>(descriptions.at(i).onglet), i);
    QCOMPARE(descriptions.at(0).texte, QStringLiteral("Ma session"));
    QCOMPARE(descriptions.constLast().texte, QStringLiteral("Profil"));

    EtatEspaceConnecte espace;
    QSignalSpy change(&espace, &EtatEspaceConnecte::ongletChange);
    espace.setOnglet(static_cast<int>(Onglet::Carte));
    QCOMPARE(espace.onglet(), static_cast<int>(Onglet::Carte));
    espace.setOnglet(99);
    QCOMPARE(espace.onglet(), static_cast<int>(Onglet::Profil));
    espace.setOnglet(-1);
    QCOMPARE(espace.onglet(), static_cast<int>(Onglet::Session));
    QCOMPARE(change.count(), 3);
    espace.setOnglet(-5);
    QCOMPARE(change.count(), 3);

    const QVariantList enQml = espace.property("onglets").toList();
    QCOMPARE(enQml.size(), descriptions.size());
    const QVariantMap marche = enQml.at(1).toMap();
    QCOMPARE(marche.value(QStringLiteral("onglet")).toInt(), static_cast<int>(Onglet::Marche));
    QCOMPARE(marche.value(QStringLiteral("nom")).toString(), QStringLiteral("Marche"));
    QCOMPARE(marche.value(QStringLiteral("texte")).toString(), QStringLiteral("Marché"));
    QCOMPARE(marche.value(QStringLiteral("icone")).toString(), QStringLiteral("graphique"));
}

void TstEspaceConnecte::toutReussit()
{
    Montage banc;
    auto rendezVous = std::make_shared<RendezVous>(3);
    const auto ensemble = [&banc, rendezVous](const QByteArray &chemin, const QByteArray &corps) {
        banc.serveur.repondre("GET", chemin, [rendezVous, corps](const RequeteRecue &) {
            rendezVous->arriver();
            return Reponse::json(corps);
        });
    };
    ensemble(chemins::etat, etatComplet);
    ensemble(chemins::marche, marcheComplet);
    ensemble(chemins::carte, carteComplete);

    QSignalSpy changements(banc.espace.get(), &EtatEspaceConnecte::change);
    QVERIFY(banc.charger());
    QVERIFY2(rendezVous->tenu(), "the three requests were not in flight together");
    // One change when the load starts, one when its three results are applied.
    QCOMPARE(changements.size(), 2);

    EtatEspaceConnecte &espace = *banc.espace;
    QVERIFY(!espace.chargement());
    QVERIFY(!espace.erreur());
    QVERIFY(espace.etat());
    QCOMPARE(espace.profil()->prenom(), QStringLiteral("Camille"));
    QCOMPARE(espace.devise(), QStringLiteral("XAF"));
    QVERIFY(espace.pouvoirs().administrateur());
    QCOMPARE(espace.pouvoirs().role(), std::optional(QStringLiteral("enfant")));
    QVERIFY(espace.marcheRecu());
    const QList<Instrument> &instruments = espace.modeleInstruments()->instruments();
    QCOMPARE(instruments.size(), 2);
    QCOMPARE(instruments.at(0).symbole(), QStringLiteral("AIR"));
    QCOMPARE(instruments.at(1).symbole(), QStringLiteral("LUM"));
    QVERIFY(espace.carte());
    QCOMPARE(espace.carte()->numeroMasque(), std::optional(QStringLiteral("**** 1234")));
    QVERIFY(espace.carte()->gelee());

    const auto chemins = [&banc] {
        QStringList liste;
        for (const RequeteRecue &requete : banc.serveur.requetes())
            liste << QString::fromLatin1(requete.methode + ' ' + requete.chemin);
        liste.sort();
        return liste;
    }();
    // Each resource asked once.
    QStringList attendus;
    for (const RessourceEspace &ressource : ressourcesEspace)
        attendus << QStringLiteral("GET ") + QLatin1StringView(ressource.chemin);
    attendus.sort();
    QCOMPARE(chemins, attendus);
    for (const char *chemin : {"GET /api/etat", "GET /api/marche", "GET /api/carte"})
        QVERIFY2(attendus.contains(QLatin1StringView(chemin)), chemin);
}

void TstEspaceConnecte::echecs_data()
{
    QTest::addColumn<bool>("etatEchoue");
    QTest::addColumn<bool>("marcheEchoue");
    QTest::addColumn<bool>("carteEchoue");
    QTest::addColumn<QString>("bandeau");

    const QString session = QStringLiteral("Ma session : Session expirée.");
    const QString marche = QStringLiteral("Le marché : Le serveur a refusé la demande (503).");
    const QString carte = QStringLiteral("Ma carte : Carte indisponible");
    const QString fin = QStringLiteral("\n");
    QTest::addRow("la session") << true << false << false << session;
    QTest::addRow("le marché") << false << true << false << marche;
    QTest::addRow("la carte") << false << false << true << carte;
    QTest::addRow("la session et la carte") << true << false << true << session + fin + carte;
    QTest::addRow("le marché et la carte") << false << true << true << marche + fin + carte;
    QTest::addRow("les trois") << true << true << true << session + fin + marche + fin + carte;
}

void TstEspaceConnecte::echecs()
{
    QFETCH(bool, etatEchoue);
    QFETCH(bool, marcheEchoue);
    QFETCH(bool, carteEchoue);

    Montage banc;
    Reponse etat = etatEchoue ? Reponse::json(R"({"motif": "Session expirée."})", 401)
                              : Reponse::json(etatComplet);
    Reponse marche = marcheEchoue ? Reponse::json("", 503) : Reponse::json(marcheComplet);
    Reponse carte = carteEchoue ? Reponse::json(R"({"message": "Carte indisponible"})", 500)
                                : Reponse::json(carteComplete);
    // The answers arrive card first and state last: the lines keep their order all the same.
    etat.attenteAvantTete = 300ms;
    marche.attenteAvantTete = 150ms;
    banc.serveur.repondre("GET", chemins::etat, etat);
    banc.serveur.repondre("GET", chemins::marche, marche);
    banc.serveur.repondre("GET", chemins::carte, carte);

    QVERIFY(banc.charger());
    const EtatEspaceConnecte &espace = *banc.espace;
    QVERIFY(!espace.chargement());
    QTEST(espace.erreur().value_or(QString()), "bandeau");
    QCOMPARE(espace.etat() != nullptr, !etatEchoue);
    QCOMPARE(espace.profil().has_value(), !etatEchoue);
    QCOMPARE(espace.marcheRecu(), !marcheEchoue);
    QCOMPARE(espace.modeleInstruments()->rowCount(), marcheEchoue ? 0 : 2);
    QCOMPARE(espace.carte().has_value(), !carteEchoue);
    // Each tab's view follows its own answer.
    using Onglet = EtatEspaceConnecte::Onglet;
    const auto vue = [](bool echoue) {
        return echoue ? Affichage::Vue::Vide : Affichage::Vue::Contenu;
    };
    QCOMPARE(espace.vue(Onglet::Session), vue(etatEchoue));
    QCOMPARE(espace.vue(Onglet::Marche), vue(marcheEchoue));
    QCOMPARE(espace.vue(Onglet::Carte), vue(carteEchoue));
    QCOMPARE(espace.vue(Onglet::Profil), Affichage::Vue::Contenu);
}

void TstEspaceConnecte::lectureDeLaCarte_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addColumn<QVariant>("numero");
    QTest::addColumn<QVariant>("titulaire");

    const QVariant aucun;
    QTest::addRow("carte nulle: toute la réponse")
        << QByteArray(R"({"carte": null, "numero_masque": "**** 9999", "titulaire": "Léo"})")
        << QVariant(QStringLiteral("**** 9999")) << QVariant(QStringLiteral("Léo"));
    QTest::addRow("sans carte: toute la réponse") << QByteArray(R"({"numero": "**** 1111"})")
                                                  << QVariant(QStringLiteral("**** 1111")) << aucun;
    QTest::addRow("carte objet") << QByteArray(R"({"carte": {"nom": "Léo"}, "numero": "1"})")
                                 << aucun << QVariant(QStringLiteral("Léo"));
    QTest::addRow("carte texte: tout vide")
        << QByteArray(R"({"carte": "aucune", "numero_masque": "**** 2222"})") << aucun << aucun;
}

void TstEspaceConnecte::lectureDeLaCarte()
{
    QFETCH(QByteArray, reponse);
    QFETCH(QVariant, numero);
    QFETCH(QVariant, titulaire);

    Montage banc;
    banc.repondreATout(etatComplet, marcheComplet, reponse);
    QVERIFY(banc.charger());
    const std::optional<CarteBancaire> &carte = banc.espace->carte();
    QVERIFY(carte);
    QCOMPARE(carte->numeroMasque().has_value(), numero.isValid());
    QCOMPARE(carte->numeroMasque().value_or(QString()), numero.toString());
    QCOMPARE(carte->titulaire().has_value(), titulaire.isValid());
    QCOMPARE(carte->titulaire().value_or(QString()), titulaire.toString());
    QVERIFY(!banc.espace->erreur());
}

void TstEspaceConnecte::marcheSansInstruments_data()
{
    QTest::addColumn<QByteArray>("reponse");
    QTest::addRow("sans clé") << QByteArray(R"({"cours": []})");
    QTest::addRow("pas une liste") << QByteArray(R"({"instruments": {"symbole": "AIR"}})");
    QTest::addRow("corps vide") << QByteArray("");
    QTest::addRow("liste de rien d'utile") << QByteArray(R"({"instruments": [1, {"nom": "x"}]})");
}

void TstEspaceConnecte::marcheSansInstruments()
{
    QFETCH(QByteArray, reponse);
    Montage banc;
    banc.repondreATout(etatComplet, reponse, carteComplete);
    QVERIFY(banc.charger());
    QVERIFY(banc.espace->marcheRecu());
    QCOMPARE(banc.espace->modeleInstruments()->rowCount(), 0);
    QVERIFY(!banc.espace->erreur());
    // An answer without a row to show is not one still awaited.
    QCOMPARE(banc.espace->vue(EtatEspaceConnecte::Onglet::Marche), Affichage::Vue::Vide);
}

void TstEspaceConnecte::rechargementGardeLesDonnees()
{
    Montage banc;
    banc.repondreATout(etatComplet, marcheComplet, carteComplete);
    QVERIFY(banc.charger());

    // The second load: the market now fails, and every answer waits for the test.
    auto porte = std::make_shared<Porte>();
    banc.serveur.repondre("GET", chemins::etat, retenu(porte, Reponse::json(etatComplet)));
    banc.serveur.repondre(
        "GET", chemins::marche,
        retenu(porte, Reponse::json(R"({"message": "Le marché est fermé."})", 503)));
    banc.serveur.repondre("GET", chemins::carte, retenu(porte, Reponse::json(carteComplete)));

    QSignalSpy fini(banc.espace.get(), &EtatEspaceConnecte::chargementFini);
    const int numero = banc.espace->actualiser();
    QVERIFY(banc.serveur.attendreRequetes(2 * requetesParChargement));
    // While it runs, the previous answers stay on screen and the banner is gone.
    const EtatEspaceConnecte &espace = *banc.espace;
    QVERIFY(espace.chargement());
    QVERIFY(!espace.erreur());
    QVERIFY(espace.etat());
    QVERIFY(espace.marcheRecu());
    QCOMPARE(espace.modeleInstruments()->rowCount(), 2);
    QVERIFY(espace.carte());

    porte->ouvrir();
    QVERIFY(fini.wait(20000));
    QCOMPARE(fini.constLast().constFirst().toInt(), numero);
    QVERIFY(!espace.chargement());
    QVERIFY(espace.etat());
    // A failed resource is emptied even though the previous load had filled it.
    QVERIFY(!espace.marcheRecu());
    QCOMPARE(espace.modeleInstruments()->rowCount(), 0);
    QVERIFY(espace.carte());
    QCOMPARE(espace.erreur(), std::optional(QStringLiteral("Le marché : Le marché est fermé.")));
}

void TstEspaceConnecte::rechargementIdentique()
{
    Montage banc;
    banc.repondreATout(etatComplet, marcheComplet, carteComplete);
    QVERIFY(banc.charger());

    // The same answers again: what the tabs show from the state and the card is left alone, so
    // that nothing bound to them is rebuilt; the loading flag still comes and goes.
    QSignalSpy etats(banc.espace.get(), &EtatEspaceConnecte::etatChange);
    QSignalSpy cartes(banc.espace.get(), &EtatEspaceConnecte::carteChange);
    QSignalSpy changements(banc.espace.get(), &EtatEspaceConnecte::change);
    QVERIFY(banc.charger());
    QCOMPARE(etats.size(), 0);
    QCOMPARE(cartes.size(), 0);
    QCOMPARE(changements.size(), 2);

    // Only the card differs.
    banc.serveur.repondre("GET", chemins::carte,
                          Reponse::json(R"({"carte": {"numero_masque": "**** 9999"}})"));
    QVERIFY(banc.charger());
    QCOMPARE(etats.size(), 0);
    QCOMPARE(cartes.size(), 1);
    QCOMPARE(banc.espace->carte()->numeroMasque(), std::optional(QStringLiteral("**** 9999")));

    // The state answer fails: what was read from it goes, and says so.
    banc.serveur.repondre("GET", chemins::etat, Reponse::json("", 503));
    QVERIFY(banc.charger());
    QCOMPARE(etats.size(), 1);
    QVERIFY(!banc.espace->profil());
    QCOMPARE(banc.espace->devise(), QStringLiteral("EUR"));
}

void TstEspaceConnecte::identiqueAuSensStrict_data()
{
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QByteArray>("apres");
    QTest::addColumn<bool>("change");

    const auto etat = [](const char *valeur) {
        return QByteArray(R"({"profil": {"id": "m1", "prenom": "Camille"}, "bord": {"x": )") +
               valeur + "}}";
    };
    // Written differently by the readers' text form, so shown differently.
    QTest::addRow("1 et 1.0") << etat("1") << etat("1.0") << true;
    QTest::addRow("2^53 et 2^53+1") << etat("9007199254740992") << etat("9007199254740993") << true;
    QTest::addRow("0.0 et -0.0") << etat("0.0") << etat("-0.0") << true;
    QTest::addRow("entier et texte") << etat("1") << etat(R"("1")") << true;
    QTest::addRow("meme valeur ecrite autrement") << etat("1.0") << etat("1.00") << false;
    QTest::addRow("memes cles dans un autre ordre")
        << QByteArray(R"({"profil": {"id": "m1", "prenom": "Camille"}, "a": 1, "b": [2]})")
        << QByteArray(R"({"b": [2], "a": 1, "profil": {"prenom": "Camille", "id": "m1"}})")
        << false;
}

// The unchanged-answer check tells apart what the screens would show differently.
void TstEspaceConnecte::identiqueAuSensStrict()
{
    QFETCH(QByteArray, avant);
    QFETCH(QByteArray, apres);
    QFETCH(bool, change);

    Montage banc;
    banc.repondreATout(avant, marcheComplet, carteComplete);
    QVERIFY(banc.charger());
    QSignalSpy etats(banc.espace.get(), &EtatEspaceConnecte::etatChange);
    banc.serveur.repondre("GET", chemins::etat, Reponse::json(apres));
    QVERIFY(banc.charger());
    QCOMPARE(etats.size(), change ? 1 : 0);
}

// A market large enough to be compared away from the UI thread: a refresh that moves one price
// redraws that row alone, and another list replaces the rows.
void TstEspaceConnecte::grandMarcheActualise()
{
    constexpr int nombre = static_cast<int>(ModeleInstruments::listeVolumineuse);
    QVERIFY(marcheDe(nombre, 'G').corps.size() > 1024 * 1024);
    Montage banc;
    banc.repondreATout(etatComplet, marcheComplet, carteComplete);
    banc.serveur.repondre("GET", chemins::marche, marcheDe(nombre, 'G'));
    QVERIFY(banc.charger());
    ModeleInstruments &modele = *banc.espace->modeleInstruments();
    QCOMPARE(modele.rowCount(), nombre);

    QSignalSpy reinitialisations(&modele, &ModeleInstruments::modelReset);
    QSignalSpy changements(&modele, &ModeleInstruments::dataChanged);
    banc.serveur.repondre("GET", chemins::marche, marcheDe(nombre, 'G', 7777));
    QVERIFY(banc.charger());
    QCOMPARE(reinitialisations.size(), 0);
    QCOMPARE(changements.size(), 1);
    QCOMPARE(changements.constFirst().at(0).toModelIndex().row(), 7777);
    QCOMPARE(changements.constFirst().at(1).toModelIndex().row(), 7777);
    QCOMPARE(modele.instruments().at(7777).prix(), 7778.0);

    banc.serveur.repondre("GET", chemins::marche, marcheDe(nombre, 'H'));
    QVERIFY(banc.charger());
    QCOMPARE(reinitialisations.size(), 1);
    QCOMPARE(changements.size(), 1);
    QCOMPARE(modele.instruments().constLast().symbole(), QStringLiteral("H%1").arg(nombre - 1));
    QCOMPARE(modele.instruments().constLast().nom(), nomLong(nombre - 1));
}

void TstEspaceConnecte::leDernierAFinirDecide()
{
    Montage banc;
    // The first load's answers wait for the test; the second load's come at once and differ.
    auto porte = std::make_shared<Porte>();
    const auto premiereFoisRetenue = [porte](QByteArray premiere, QByteArray suivante) {
        return retenuLaPremiereFois(porte, std::move(premiere), std::move(suivante));
    };
    const QByteArray etatLeo = R"({"profil": {"id": "m2", "prenom": "Léo"}})";
    banc.serveur.repondre("GET", chemins::etat, premiereFoisRetenue(etatComplet, etatLeo));
    banc.serveur.repondre("GET", chemins::marche,
                          premiereFoisRetenue(marcheComplet, R"({"instruments": []})"));
    banc.serveur.repondre("GET", chemins::carte, premiereFoisRetenue(carteComplete, R"({})"));

    QList<int> finis;
    connect(banc.espace.get(), &EtatEspaceConnecte::chargementFini, this,
            [&finis](int numero) { finis.append(numero); });
    // The first load comes from a pull-to-refresh.
    const EtatEspaceConnecte &espace = *banc.espace;
    banc.espace->tirerPourActualiser();
    QVERIFY(espace.rafraichissement());
    QVERIFY(banc.serveur.attendreRequetes(requetesParChargement));
    // A second pull while the first is awaited starts nothing.
    banc.espace->tirerPourActualiser();
    const int second = banc.espace->actualiser();
    const int premier = second - 1;

    // The second ends first and shows its results, while the first is still running; the pull's
    // indicator waits for its own load.
    QTRY_COMPARE_WITH_TIMEOUT(finis, QList<int>({second}), 20000);
    QVERIFY(!espace.chargement());
    QVERIFY(espace.rafraichissement());
    QCOMPARE(espace.profil()->prenom(), QStringLiteral("Léo"));
    QCOMPARE(espace.modeleInstruments()->rowCount(), 0);

    // Then the first ends, and being the last, decides.
    porte->ouvrir();
    QTRY_COMPARE_WITH_TIMEOUT(finis, QList<int>({second, premier}), 20000);
    QVERIFY(!espace.rafraichissement());
    QCOMPARE(espace.profil()->prenom(), QStringLiteral("Camille"));
    QCOMPARE(espace.modeleInstruments()->rowCount(), 2);
    QVERIFY(espace.carte()->numeroMasque());
    QCOMPARE(banc.serveur.nombreRequetes(), 2 * requetesParChargement);
}

void TstEspaceConnecte::ecranDisparu()
{
    Montage banc;
    auto porte = std::make_shared<Porte>();
    banc.serveur.repondre("GET", chemins::etat, retenu(porte, Reponse::json(etatComplet)));
    banc.serveur.repondre("GET", chemins::marche, retenu(porte, Reponse::json(marcheComplet)));
    banc.serveur.repondre("GET", chemins::carte, retenu(porte, Reponse::json(carteComplete)));

    // A second screen on the same client stays alive to show that the client carries on.
    EtatEspaceConnecte temoin;
    temoin.setClient(banc.client.get());

    banc.espace->actualiser();
    QVERIFY(banc.serveur.attendreRequetes(requetesParChargement));
    banc.espace.reset();

    // The answers of the load that outlived its screen arrive and are dropped without harm (a
    // sanitiser build turns any touch of the gone screen into a failure).
    QSignalSpy finiTemoin(&temoin, &EtatEspaceConnecte::chargementFini);
    porte->ouvrir();
    temoin.actualiser();
    QVERIFY(finiTemoin.wait(20000));
    QCOMPARE(banc.serveur.nombreRequetes(), 2 * requetesParChargement);
    QCOMPARE(temoin.profil()->prenom(), QStringLiteral("Camille"));
}

void TstEspaceConnecte::sansClient()
{
    EtatEspaceConnecte espace;
    QSignalSpy fini(&espace, &EtatEspaceConnecte::chargementFini);
    espace.tirerPourActualiser();
    QTRY_COMPARE(fini.size(), 1);
    QVERIFY(!espace.rafraichissement());
    QVERIFY(!espace.chargement());
    QVERIFY(!espace.erreur());
    QVERIFY(!espace.etat());
    QVERIFY(!espace.marcheRecu());
    QVERIFY(!espace.carte());
}

QTEST_GUILESS_MAIN(TstEspaceConnecte)
#include "tst_espace_connecte.moc"
