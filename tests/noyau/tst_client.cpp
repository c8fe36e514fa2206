// The API client through its real pipeline, against the loopback HTTPS test server.

#include "chemins_api.h"
#include "client_orvalune.h"
#include "configuration.h"
#include "decodage.h"
#include "resultat_appel.h"
#include "serveur_test.h"
#include "texte_serveur.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace orvalune;
using namespace orvalune::test;
using namespace std::chrono_literals;

namespace {

const QByteArray GET = QByteArrayLiteral("GET");
const QByteArray POST = QByteArrayLiteral("POST");

QString texteDe(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const char *const tempsDepasse = "Le serveur n’a pas répondu à temps.";
const char *const pasDuJson = "Réponse illisible du serveur (ce n’est pas du JSON).";
const char *const autreDomaine = "Le serveur a renvoyé vers un autre domaine : requête refusée.";
const char *const coupure = "La connexion au serveur a été coupée avant la fin de la réponse.";
const char *const morceaux = "Réponse illisible du serveur (découpage en morceaux invalide).";

QByteArray agentAttendu()
{
    return QByteArrayLiteral("ORVALUNE-Natif/") + configuration::versionApplication +
           QByteArrayLiteral(" (Android, Windows)");
}

using Operation = std::function<QCoro::Task<Json>(ClientOrvalune &)>;

enum class Cible { autreHote, versHttp, autrePort };

QStringList nomsDesTemoins(const Entrepot &entrepot)
{
    QStringList noms;
    for (const Temoin &temoin : entrepot.temoins())
        noms.append(temoin.nom + u'=' + temoin.valeur);
    return noms;
}

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(orvalune::test::Reponse)
Q_DECLARE_METATYPE(Cible)

class TestClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServeurTest> m_serveur;
    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<ClientOrvalune> m_client;

    ClientOrvalune &client(const QString &adresseBase, double echelle = 1.0,
                           std::chrono::milliseconds delaiConnexion = 15s)
    {
        ConfigurationClient configuration;
        configuration.adresseBase = adresseBase;
        configuration.autoritesSupplementaires = ServeurTest::autorite();
        configuration.dossierDonnees = m_dossier->path();
        configuration.echelleAttentes = echelle;
        configuration.delaiConnexion = delaiConnexion;
        m_client = std::make_unique<ClientOrvalune>(configuration);
        return *m_client;
    }

    ClientOrvalune &client() { return client(m_serveur->adresseBase()); }

private Q_SLOTS:
    void init()
    {
        m_serveur = std::make_unique<ServeurTest>();
        m_dossier = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dossier->isValid());
    }

    void cleanup()
    {
        m_client.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_serveur.reset();
        m_dossier.reset();
    }

    void operations_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("methode");
        QTest::addColumn<QByteArray>("chemin");
        QTest::addColumn<QByteArray>("corps");

        QTest::addRow("version") << Operation([](ClientOrvalune &c) { return c.version(); }) << GET
                                 << QByteArray(chemins::version) << QByteArray();
        QTest::addRow("typesDeCompte")
            << Operation([](ClientOrvalune &c) { return c.typesDeCompte(); }) << GET
            << QByteArray(chemins::types) << QByteArray();
        QTest::addRow("ouvrirEspace")
            << Operation([](ClientOrvalune &c) {
                   return c.ouvrirEspace(texteDe("É-12 \"x\""), true, QStringLiteral("familial"));
               })
            << POST << QByteArray(chemins::espace)
            << QByteArray("{\"type_compte\":\"familial\",\"code_espace\":\"É-12 \\\"x\\\"\","
                          "\"se_souvenir\":true,\"libelle_appareil\":\"PC ORVALUNE\"}");
        QTest::addRow("ouvrirEspace sans se souvenir")
            << Operation([](ClientOrvalune &c) {
                   return c.ouvrirEspace(QStringLiteral("X"), false, QStringLiteral("ecole"));
               })
            << POST << QByteArray(chemins::espace)
            << QByteArray(R"({"type_compte":"ecole","code_espace":"X",)"
                          R"("se_souvenir":false,"libelle_appareil":"PC ORVALUNE"})");
        QTest::addRow("typeCodeMembre")
            << Operation([](ClientOrvalune &c) { return c.typeCodeMembre(QStringLiteral("m7")); })
            << POST << QByteArray(chemins::typeCodeMembre) << QByteArray(R"({"membre_id":"m7"})");
        QTest::addRow("connecterMembre")
            << Operation([](ClientOrvalune &c) {
                   return c.connecterMembre(QStringLiteral("0042"), QStringLiteral("m7"));
               })
            << POST << QByteArray(chemins::connexionMembre)
            << QByteArray(R"({"membre_id":"m7","code_personnel":"0042"})");
        QTest::addRow("deconnecter")
            << Operation([](ClientOrvalune &c) { return c.deconnecter(); }) << POST
            << QByteArray(chemins::deconnexion) << QByteArray("{}");
        QTest::addRow("etat") << Operation([](ClientOrvalune &c) { return c.etat(); }) << GET
                              << QByteArray(chemins::etat) << QByteArray();
        QTest::addRow("marche") << Operation([](ClientOrvalune &c) { return c.marche(); }) << GET
                                << QByteArray(chemins::marche) << QByteArray();
        QTest::addRow("carte") << Operation([](ClientOrvalune &c) { return c.carte(); }) << GET
                               << QByteArray(chemins::carte) << QByteArray();
        QTest::addRow("post sans corps")
            << Operation([](ClientOrvalune &c) { return c.post(QStringLiteral("/api/autre")); })
            << POST << QByteArray("/api/autre") << QByteArray("{}");
    }

    void operations()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, methode);
        QFETCH(QByteArray, chemin);
        QFETCH(QByteArray, corps);
        m_serveur->repondre(methode, chemin, Reponse::json(R"({"ok":true})"));

        EXECUTER(issue, operation(client()));
        QVERIFY(!issue->erreur);
        QCOMPARE(issue->resultat->dump(), R"({"ok":true})");

        const auto requetes = m_serveur->requetes();
        QCOMPARE(requetes.size(), 1);
        const RequeteRecue &requete = requetes.first();
        QCOMPARE(requete.methode, methode);
        QCOMPARE(requete.chemin, chemin);
        QCOMPARE(requete.corps, corps);
        QCOMPARE(requete.entete("User-Agent"), agentAttendu());
        QCOMPARE(requete.entete("Accept"), "application/json");
        QCOMPARE(requete.entete("Accept-Language"), "fr");
        QCOMPARE(requete.entete("Host"), "localhost:" + QByteArray::number(m_serveur->port()));
        // An empty jar sends no cookie header at all.
        QVERIFY(!requete.aEntete("Cookie"));
        if (corps.isEmpty()) {
            QVERIFY(!requete.aEntete("Content-Type"));
            QVERIFY(!requete.aEntete("Content-Length"));
        } else {
            QCOMPARE(requete.entete("Content-Type"), "application/json; charset=utf-8");
            QCOMPARE(requete.entete("Content-Length"), QByteArray::number(corps.size()));
        }
    }

    void barresFinales_data()
    {
        QTest::addColumn<QString>("suffixe");
        QTest::addRow("aucune") << QString();
        QTest::addRow("une") << QStringLiteral("/");
        QTest::addRow("trois") << QStringLiteral("///");
    }

    void barresFinales()
    {
        QFETCH(QString, suffixe);
        m_serveur->repondre(GET, chemins::version, Reponse::json("{}"));
        ClientOrvalune &c = client(m_serveur->adresseBase() + suffixe);
        QCOMPARE(c.adresseBase(), m_serveur->adresseBase());
        EXECUTER(issue, c.version());
        QVERIFY(!issue->erreur);
        QCOMPARE(m_serveur->requetes().value(0).chemin, chemins::version);
    }

    void adresseHorsDuServeur()
    {
        const QString chemin = QStringLiteral("@127.0.0.1:%1/api/etat").arg(m_serveur->port());
        EXECUTER(issue, client().get(chemin));
        QCOMPARE(issue->erreur.value_or(QString()),
                 texteDe("Adresse refusée : ") +
                     QUrl(m_serveur->adresseBase() + chemin).toString());
        QCOMPARE(m_serveur->nombreRequetes(), 0);
    }

    void corpsAcceptes_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QByteArray>("attendu");

        QTest::addRow("objet") << 200 << QByteArray(R"( {"z":1,"a":{"y":[1,2.5],"b":null}} )")
                               << QByteArray(R"({"z":1,"a":{"y":[1,2.5],"b":null}})");
        QTest::addRow("vide") << 200 << QByteArray() << QByteArray("{}");
        QTest::addRow("blanc") << 200 << QByteArray(" \r\n\t ") << QByteArray("{}");
        QTest::addRow("liste") << 200 << QByteArray(R"([1,"deux"])")
                               << QByteArray(R"({"donnees":[1,"deux"]})");
        QTest::addRow("null") << 200 << QByteArray("null") << QByteArray(R"({"donnees":null})");
        QTest::addRow("texte") << 200 << QByteArray(R"("é")") << QByteArray(R"({"donnees":"é"})");
        QTest::addRow("nombre") << 200 << QByteArray("12") << QByteArray(R"({"donnees":12})");
        QTest::addRow("booléen") << 200 << QByteArray("false")
                                 << QByteArray(R"({"donnees":false})");
        QTest::addRow("201 avec motif")
            << 201 << QByteArray(R"({"motif":"Créé."})") << QByteArray(R"({"motif":"Créé."})");
        QTest::addRow("204") << 204 << QByteArray() << QByteArray("{}");
        QTest::addRow("profondeur maximum")
            << 200
            << QByteArray(profondeurJsonMaximum, '[') + QByteArray(profondeurJsonMaximum, ']')
            << R"({"donnees":)" + QByteArray(profondeurJsonMaximum, '[') +
                   QByteArray(profondeurJsonMaximum, ']') + '}';
        // Large enough to be decoded on a worker.
        const QByteArray grand = "{\"texte\":\"" + QByteArray(300 * 1024, 'x') + "\",\"n\":[" +
                                 QByteArray("1,").repeated(50 * 1024) + "2.5]}";
        QTest::addRow("grand objet") << 200 << grand << grand;
        QTest::addRow("grande liste") << 200 << "[" + grand + "]"
                                      << "{\"donnees\":[" + grand + "]}";
    }

    void corpsAcceptes()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(QByteArray, attendu);
        m_serveur->repondre(GET, chemins::etat, Reponse::json(corps, statut));
        EXECUTER(issue, client().etat());
        QVERIFY2(!issue->erreur, qPrintable(issue->erreur.value_or(QString())));
        QCOMPARE(QByteArray::fromStdString(issue->resultat->dump()),
                 QByteArray::fromStdString(Json::parse(attendu.toStdString()).dump()));
    }

    void refus_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("attendu");

        const auto refus = [](int statut) {
            return QStringLiteral("Le serveur a refusé la demande (%1).").arg(statut);
        };
        QTest::addRow("motif") << 403
                               << QByteArray(R"({"message":"Autre.","motif":"Espace fermé."})")
                               << texteDe("Espace fermé.");
        QTest::addRow("message sans motif")
            << 403 << QByteArray(R"({"message":"Code inconnu."})") << texteDe("Code inconnu.");
        QTest::addRow("motif null, message")
            << 403 << QByteArray(R"({"motif":null,"message":"Code inconnu."})")
            << texteDe("Code inconnu.");
        QTest::addRow("erreur en dernier")
            << 404 << QByteArray(R"({"motif":null,"message":null,"erreur":"Introuvable."})")
            << texteDe("Introuvable.");
        QTest::addRow("motif blanc, message ignoré")
            << 403 << QByteArray(R"({"motif":"  ","message":"Code inconnu."})") << refus(403);
        // Judged blank whole, not after the bound has cut it to 20 lines and "…".
        QTest::addRow("motif de 25 sauts de ligne")
            << 403 << "{\"motif\":\"" + QByteArray("\\n").repeated(25) + "\"}" << refus(403);
        QTest::addRow("motif de 25 sauts de ligne puis un mot")
            << 403 << "{\"motif\":\"" + QByteArray("\\n").repeated(25) + "Non.\"}"
            << bornerTexteServeur(QStringLiteral("\n").repeated(25) + QStringLiteral("Non."));
        QTest::addRow("motif nombre")
            << 422 << QByteArray(R"({"motif":12,"message":"Non."})") << refus(422);
        QTest::addRow("motif objet")
            << 409 << QByteArray(R"({"motif":{"texte":"Non."}})") << refus(409);
        QTest::addRow("motif non rogné")
            << 401 << QByteArray(R"({"motif":"  Code faux.\n"})") << texteDe("  Code faux.\n");
        QTest::addRow("400 avec message") << 400 << QByteArray(R"({"message":"Demande invalide."})")
                                          << texteDe("Demande invalide.");
        QTest::addRow("503 avec motif")
            << 503 << QByteArray(R"({"motif":"Maintenance."})") << texteDe("Maintenance.");
        const QByteArray mot(1000000, 'a');
        QTest::addRow("message d’un million de caractères")
            << 500 << QByteArray(R"({"message":")" + mot + R"("})")
            << bornerTexteServeur(QString::fromLatin1(mot));
        QTest::addRow("aucune clé") << 418 << QByteArray(R"({"code":7})") << refus(418);
        QTest::addRow("liste") << 400 << QByteArray(R"(["motif"])") << refus(400);
        QTest::addRow("500 vide") << 500 << QByteArray() << refus(500);
        QTest::addRow("500 HTML") << 500 << QByteArray("<html><body>Erreur</body></html>")
                                  << texteDe(pasDuJson);
        QTest::addRow("200 HTML") << 200 << QByteArray("<html></html>") << texteDe(pasDuJson);
        QTest::addRow("200 JSON tronqué") << 200 << QByteArray(R"({"a":)") << texteDe(pasDuJson);
        const QByteArray remplissage = "{\"remplissage\":\"" + QByteArray(300 * 1024, 'x') + '"';
        QTest::addRow("grand refus")
            << 413 << remplissage + ",\"motif\":\"Trop gros.\"}" << texteDe("Trop gros.");
        QTest::addRow("grand JSON tronqué") << 200 << remplissage << texteDe(pasDuJson);
        QTest::addRow("200 deux valeurs") << 200 << QByteArray("{} {}") << texteDe(pasDuJson);
        QTest::addRow("espace insécable autour")
            << 200 << QByteArray("\xC2\xA0{}") << texteDe(pasDuJson);
        // The parser stops at a NUL and would take the first value alone.
        QTest::addRow("NUL après la valeur")
            << 200 << QByteArray("123\0garbage", 11) << texteDe(pasDuJson);
        QTest::addRow("NUL seul") << 200 << QByteArray("\0", 1) << texteDe(pasDuJson);
        // Copying such a tree would overflow the stack: refused while parsing.
        QTest::addRow("60 000 listes imbriquées")
            << 200 << QByteArray(60000, '[') + QByteArray(60000, ']') << texteDe(pasDuJson);
        QTest::addRow("100 000 objets imbriqués")
            << 200 << QByteArray(R"({"a":)").repeated(100000) + '1' + QByteArray(100000, '}')
            << texteDe(pasDuJson);
        QTest::addRow("un niveau de trop") << 200
                                           << QByteArray(profondeurJsonMaximum + 1, '[') +
                                                  QByteArray(profondeurJsonMaximum + 1, ']')
                                           << texteDe(pasDuJson);
    }

    void refus()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(QString, attendu);
        Reponse reponse = Reponse::json(corps, statut);
        reponse.typeContenu = corps.startsWith('<') ? "text/html" : "application/json";
        m_serveur->repondre(GET, chemins::etat, reponse);
        EXECUTER(issue, client().etat());
        QCOMPARE(issue->erreur.value_or(QStringLiteral("<aucune erreur>")), attendu);
    }

    void corpsMalEncode_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addRow("octet de suite isolé") << QByteArray("{\"a\":\"\x80\"}");
        QTest::addRow("séquence tronquée en fin") << QByteArray("\"\xC3");
        QTest::addRow("forme trop longue") << QByteArray("\"\xC0\xAF\"");
        QTest::addRow("demi-code UTF-16") << QByteArray("\"\xED\xA0\x80\"");
        QTest::addRow("latin-1") << QByteArray("{\"motif\":\"\xE9t\xE9\"}");
    }

    void corpsMalEncode()
    {
        QFETCH(QByteArray, corps);
        m_serveur->repondre(GET, chemins::etat, Reponse::json(corps, 403));
        EXECUTER(issue, client().etat());
        QCOMPARE(issue->erreur.value_or(QString()),
                 texteDe("Réponse illisible du serveur (texte mal encodé)."));
    }

    void certificatNonReconnu()
    {
        ServeurTest intrus(true);
        intrus.repondre(GET, chemins::version, Reponse::json("{}"));
        EXECUTER(issue, client(intrus.adresseBase()).version());
        QCOMPARE(issue->erreur.value_or(QString()),
                 texteDe("La connexion sécurisée a échoué (certificat refusé)."));
        QCOMPARE(intrus.nombreRequetes(), 0);
    }

    void connexionRefusee()
    {
        PortFerme ferme;
        EXECUTER(issue, client(ferme.adresse()).version());
        const QString erreur = issue->erreur.value_or(QString());
        QVERIFY2(erreur.startsWith(texteDe("Pas de connexion au serveur (")), qPrintable(erreur));
        QVERIFY2(erreur.endsWith(texteDe(").")), qPrintable(erreur));
        // The cause comes from the failure itself here, not the fallback text.
        QVERIFY2(!erreur.contains(texteDe("réseau indisponible")), qPrintable(erreur));
    }

    // Nobody answers the connection: the opening wait and the connection time-out race, and the
    // shorter one decides (waits scaled by 0.05, connection time-out 0.75 s).
    void connexionSansReponse_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("attente de 10 s, plus courte")
            << Operation([](ClientOrvalune &c) { return c.version(); }) << texteDe(tempsDepasse);
        QTest::addRow("attente de 30 s, plus longue")
            << Operation([](ClientOrvalune &c) { return c.etat(); })
            << texteDe("Pas de connexion au serveur (réseau indisponible).");
    }

    void connexionSansReponse()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, attendu);
        PortMuet muet;
        EXECUTER(issue, operation(client(muet.adresse(), 0.05, 750ms)));
        QCOMPARE(issue->erreur.value_or(QString()), attendu);
    }

    void attenteDeLaTete()
    {
        Reponse lente = Reponse::json("{}");
        lente.attenteAvantTete = 10min;
        m_serveur->repondre(GET, chemins::etat, lente);
        EXECUTER(issue, client(m_serveur->adresseBase(), 0.05).etat());
        QCOMPARE(issue->erreur.value_or(QString()), texteDe(tempsDepasse));
        QCOMPARE(m_serveur->nombreRequetes(), 1);
    }

    void attenteDuCorps()
    {
        Reponse lente = Reponse::json(R"({"profil":{"prenom":"Camille"}})");
        lente.pauseDansCorps = 10min;
        lente.avecEntete("Set-Cookie", "session=s1; Max-Age=3600; Path=/");
        m_serveur->repondre(GET, chemins::etat, lente);
        ClientOrvalune &c = client(m_serveur->adresseBase(), 0.05);
        EXECUTER(issue, c.etat());
        QCOMPARE(issue->erreur.value_or(QString()), texteDe(tempsDepasse));
        // The head had come: its cookie was kept before the body ran out of time.
        QCOMPARE(nomsDesTemoins(c.entrepot()), QStringList{QStringLiteral("session=s1")});
    }

    void attentesSeparees()
    {
        // Head and body each take a bit more than half the wait (6 s here): together they
        // exceed it, yet each wait alone is kept.
        Reponse lente = Reponse::json(R"({"bord":{}})");
        lente.attenteAvantTete = 3500ms;
        lente.pauseDansCorps = 3500ms;
        m_serveur->repondre(GET, chemins::etat, lente);
        EXECUTER(issue, client(m_serveur->adresseBase(), 0.2).etat());
        QVERIFY2(!issue->erreur, qPrintable(issue->erreur.value_or(QString())));
        QCOMPARE(issue->resultat->dump(), R"({"bord":{}})");
    }

    void coupureDuCorps_data()
    {
        QTest::addColumn<QByteArray>("methode");
        QTest::addRow("GET") << GET;
        QTest::addRow("POST") << POST;
    }

    // Whatever address family "localhost" reaches first: the cut ends the request at once, with
    // its own sentence, and nothing is sent again behind the caller's back.
    void coupureDuCorps()
    {
        QFETCH(QByteArray, methode);
        Reponse coupee = Reponse::json(R"({"profil":{"prenom":"Camille"}})");
        coupee.coupureDansCorps = true;
        m_serveur->repondre(methode, chemins::etat, coupee);
        ClientOrvalune &c = client();
        EXECUTER(issue, methode == GET ? c.etat() : c.post(QString::fromLatin1(chemins::etat)));
        QCOMPARE(issue->erreur.value_or(QString()), texteDe(coupure));
        QCOMPARE(m_serveur->nombreRequetes(), 1);
        // A later request on a new connection is answered normally.
        m_serveur->repondre(GET, chemins::marche, Reponse::json("{}"));
        EXECUTER(suivante, c.marche());
        QVERIFY2(!suivante->erreur, qPrintable(suivante->erreur.value_or(QString())));
        QCOMPARE(m_serveur->nombreRequetes(), 2);
    }

    // Answers that Qt ends with an error while still reporting a status (often 200): never a
    // value; the cookies of a head Qt could read are kept all the same.
    void reponsesDefectueuses_data()
    {
        QTest::addColumn<Reponse>("reponse");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<bool>("temoinGarde");

        const auto brute = [](QByteArray corps, QByteArray nom, QByteArray valeur) {
            Reponse reponse;
            reponse.typeContenu = "application/octet-stream";
            reponse.corpsBrut = std::move(corps);
            reponse.avecEntete("Set-Cookie", "session=s1; Max-Age=3600");
            reponse.avecEntete(std::move(nom), std::move(valeur));
            return reponse;
        };
        QTest::addRow("taille de morceau zz")
            << brute("zz\r\n{\"a\":1}\r\n0\r\n\r\n", "Transfer-Encoding", "chunked")
            << texteDe(morceaux) << true;
        QTest::addRow("taille de morceau -5")
            << brute("-5\r\n{\"a\":1}\r\n0\r\n\r\n", "Transfer-Encoding", "chunked")
            << texteDe(morceaux) << true;
        QTest::addRow("gzip illisible")
            << brute(QByteArray("\x1f\x8b\x08\x00", 4) + QByteArray(200000, 'x'),
                     "Content-Encoding", "gzip")
            << texteDe("Réponse illisible du serveur (décompression impossible).") << true;
        QTest::addRow("plus court qu’annoncé")
            << brute(R"({"a":1})", "Content-Length", "100") << texteDe(coupure) << true;

        Reponse tropDeChamps = Reponse::json("{}");
        tropDeChamps.avecEntete("Set-Cookie", "session=s1; Max-Age=3600");
        for (int i = 0; i < 150; ++i)
            tropDeChamps.avecEntete("X-Champ-" + QByteArray::number(i), "1");
        QTest::addRow("plus de 100 champs d’en-tête")
            << tropDeChamps << texteDe("Réponse illisible du serveur (en-tête illisible).")
            << false;
    }

    void reponsesDefectueuses()
    {
        QFETCH(Reponse, reponse);
        QFETCH(QString, attendu);
        QFETCH(bool, temoinGarde);
        m_serveur->repondre(GET, chemins::etat, reponse);
        ClientOrvalune &c = client();
        EXECUTER(issue, c.etat());
        QCOMPARE(issue->erreur.value_or(QStringLiteral("<valeur>")), attendu);
        QCOMPARE(nomsDesTemoins(c.entrepot()).contains(QStringLiteral("session=s1")), temoinGarde);
    }

    void reponseTropVolumineuse_data()
    {
        QTest::addColumn<Reponse>("reponse");
        const qsizetype auDela = tailleReponseMaximum + 1024 * 1024;
        Reponse grande = Reponse::json(QByteArray(auDela, ' ') + "{}");
        // Not compressed by the server library: the bytes travel as they are.
        grande.typeContenu = "application/octet-stream";
        QTest::addRow("corps au-delà de la limite") << grande;

        Reponse sansFin = Reponse::json(QByteArray(64 * 1024, ' '));
        sansFin.typeContenu = "application/octet-stream";
        sansFin.corpsSansFin = true;
        QTest::addRow("corps sans fin") << sansFin;

        // Small on the wire, over the limit once expanded, at a ratio Qt's own check lets by.
        QByteArray texte(auDela, Qt::Uninitialized);
        quint32 graine = 12345;
        for (char &octet : texte) {
            graine = graine * 1664525u + 1013904223u;
            octet = "0123456789abcdef"[graine >> 28];
        }
        Reponse compressee;
        compressee.typeContenu = "application/octet-stream";
        // qCompress gives a zlib stream behind a 4-byte length: "deflate" on the wire.
        compressee.corps = qCompress(texte, 1).mid(4);
        compressee.avecEntete("Content-Encoding", "deflate");
        QTest::addRow("compressé, grand une fois décompressé") << compressee;
    }

    void reponseTropVolumineuse()
    {
        QFETCH(Reponse, reponse);
        reponse.avecEntete("Set-Cookie", "session=s1; Max-Age=3600");
        m_serveur->repondre(GET, chemins::etat, reponse);
        // Waits long enough (300 s) that only the size can end the request in time.
        ClientOrvalune &c = client(m_serveur->adresseBase(), 10.0);
        EXECUTER(issue, c.etat());
        QCOMPARE(issue->erreur.value_or(QStringLiteral("<valeur>")),
                 texteDe("La réponse du serveur est trop volumineuse : requête abandonnée."));
        // The head had been read: its cookie stays.
        QCOMPARE(nomsDesTemoins(c.entrepot()), QStringList{QStringLiteral("session=s1")});
    }

    void cookiesDUneReponseEnErreur()
    {
        m_serveur->repondre(POST, chemins::connexionMembre,
                            Reponse::json(R"({"motif":"Code incorrect."})", 401)
                                .avecEntete("Set-Cookie", "a=1; Max-Age=3600; Path=/")
                                .avecEntete("Set-Cookie", "b=2; Max-Age=3600; HttpOnly"));
        m_serveur->repondre(GET, chemins::etat, Reponse::json("{}"));
        ClientOrvalune &c = client();
        {
            EXECUTER(issue, c.connecterMembre(QStringLiteral("1234"), QStringLiteral("m1")));
            QCOMPARE(issue->erreur.value_or(QString()), texteDe("Code incorrect."));
        }
        QCOMPARE(nomsDesTemoins(c.entrepot()),
                 (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
        {
            EXECUTER(issue, c.etat());
            QVERIFY(!issue->erreur);
        }
        QCOMPARE(m_serveur->requetes().value(1).entete("Cookie"), "a=1; b=2");
    }

    // With the network category on, each request leaves one line (method, path, status), and
    // neither the code sent, nor a cookie, nor the body ever reaches the log.
    void journalSansSecret()
    {
        static QStringList lignes;
        lignes.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("orvalune.*=true"));
        const auto precedent = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &contexte, const QString &message) {
                if (QByteArrayView(contexte.category).startsWith("orvalune."))
                    lignes.append(message);
            });
        const auto retablir = qScopeGuard([precedent] {
            qInstallMessageHandler(precedent);
            QLoggingCategory::setFilterRules(QString());
        });

        m_serveur->repondre(POST, chemins::connexionMembre,
                            Reponse::json(R"({"motif":"secret-du-corps"})", 401)
                                .avecEntete("Set-Cookie", "sid=valeur-secrete; Path=/"));
        m_serveur->repondre(GET, chemins::etat, Reponse::json(R"({"capital":"secret-du-corps"})"));
        ClientOrvalune &c = client();
        {
            EXECUTER(issue, c.connecterMembre(QStringLiteral("97531"), QStringLiteral("m1")));
            QVERIFY(issue->erreur);
        }
        {
            EXECUTER(issue, c.etat());
            QVERIFY(!issue->erreur);
        }

        const QString tout = lignes.join(u'\n');
        QVERIFY2(tout.contains(u"POST /api/acces/connexion-membre -> 401 failed"),
                 qPrintable(tout));
        QVERIFY2(tout.contains(u"GET /api/etat -> 200 ok"), qPrintable(tout));
        for (const char *secret : {"97531", "valeur-secrete", "sid", "secret-du-corps"})
            QVERIFY2(!tout.contains(QLatin1String(secret)), secret);
    }

    void renvoiVersUnAutreHote_data()
    {
        QTest::addColumn<Cible>("cible");
        QTest::addRow("autre hôte") << Cible::autreHote;
        QTest::addRow("https vers http") << Cible::versHttp;
        QTest::addRow("même hôte, autre port") << Cible::autrePort;
    }

    void renvoiVersUnAutreHote()
    {
        QFETCH(Cible, cible);
        // Another server of the same host: it would accept a connection and count every byte.
        PortEspion espion;
        // The certificate is valid for 127.0.0.1 too, and the plain http sibling would answer:
        // only the client's own check stops these hops.
        QString adresse;
        switch (cible) {
        case Cible::autreHote:
            adresse = QStringLiteral("https://127.0.0.1:%1/piege").arg(m_serveur->port());
            break;
        case Cible::versHttp:
            adresse = m_serveur->adresseHttp() + QStringLiteral("/piege");
            break;
        case Cible::autrePort:
            adresse = QStringLiteral("https://localhost:%1/piege").arg(espion.port());
            break;
        }
        m_serveur->repondre(GET, chemins::etat,
                            Reponse::redirection(adresse.toUtf8())
                                .avecEntete("Set-Cookie", "session=s1; Max-Age=3600"));
        m_serveur->repondre(GET, "/piege", Reponse::json("{}"));
        ClientOrvalune &c = client();
        // Something worth stealing in the jar, for the hop to carry if it were followed.
        c.entrepot().ranger(QUrl(m_serveur->adresseBase()), {"secret=x; Max-Age=3600"},
                            QStringLiteral("localhost"));

        EXECUTER(issue, c.etat());
        QCOMPARE(issue->erreur.value_or(QString()), texteDe(autreDomaine));
        const auto requetes = m_serveur->requetes();
        QCOMPARE(requetes.size(), 1);
        QCOMPARE(requetes.first().chemin, chemins::etat);
        QVERIFY(requetes.first().https);
        QCoreApplication::processEvents();
        QCOMPARE(espion.connexions(), 0);
        QCOMPARE(espion.octets(), 0);
        // The redirect answer came from the expected host: its cookie is kept.
        QVERIFY(nomsDesTemoins(c.entrepot()).contains(QStringLiteral("session=s1")));
    }

    // Each hop answers within the wait, but the chain as a whole does not: one deadline for all.
    void renvoisDansUnSeulDelai()
    {
        // Waits scaled by 0.2: 2 s for version; each hop answers after 1.2 s.
        const auto saut = [](QByteArray cible) {
            Reponse reponse = Reponse::redirection(std::move(cible), 307);
            reponse.attenteAvantTete = 1200ms;
            return reponse;
        };
        m_serveur->repondre(GET, chemins::version, saut("/api/v2"));
        m_serveur->repondre(GET, "/api/v2", saut("/api/v3"));
        Reponse derniere = Reponse::json(R"({"version_min":"1.0.0"})");
        derniere.attenteAvantTete = 1200ms;
        m_serveur->repondre(GET, "/api/v3", derniere);
        QElapsedTimer chrono;
        chrono.start();
        EXECUTER(issue, client(m_serveur->adresseBase(), 0.2).version());
        QCOMPARE(issue->erreur.value_or(QString()), texteDe(tempsDepasse));
        // About one wait (2 s), never three hops' worth (3.6 s) or more.
        QVERIFY2(chrono.elapsed() < 3400, qPrintable(QString::number(chrono.elapsed())));
    }

    void renvoiSurLeMemeHote_data()
    {
        QTest::addColumn<QByteArray>("methode");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("methodeSuivante");
        QTest::addColumn<QByteArray>("corpsSuivant");

        QTest::addRow("GET, 307") << GET << 307 << GET << QByteArray();
        QTest::addRow("GET, 301") << GET << 301 << GET << QByteArray();
        QTest::addRow("POST, 302") << POST << 302 << GET << QByteArray();
        QTest::addRow("POST, 303") << POST << 303 << GET << QByteArray();
        QTest::addRow("POST, 307") << POST << 307 << POST << QByteArray("{}");
        QTest::addRow("POST, 308") << POST << 308 << POST << QByteArray("{}");
    }

    void renvoiSurLeMemeHote()
    {
        QFETCH(QByteArray, methode);
        QFETCH(int, statut);
        QFETCH(QByteArray, methodeSuivante);
        QFETCH(QByteArray, corpsSuivant);
        m_serveur->repondre(methode, "/api/depart",
                            Reponse::redirection("/api/arrivee", statut)
                                .avecEntete("Set-Cookie", "passage=1; Max-Age=3600"));
        m_serveur->repondre(
            methodeSuivante, "/api/arrivee",
            Reponse::json(R"({"bord":{}})").avecEntete("Set-Cookie", "session=s2; Max-Age=3600"));
        ClientOrvalune &c = client();
        c.entrepot().ranger(QUrl(m_serveur->adresseBase()), {"ancien=0; Max-Age=3600"},
                            QStringLiteral("localhost"));
        EXECUTER(issue, methode == GET ? c.get(QStringLiteral("/api/depart"))
                                       : c.post(QStringLiteral("/api/depart")));
        QVERIFY2(!issue->erreur, qPrintable(issue->erreur.value_or(QString())));
        QCOMPARE(issue->resultat->dump(), R"({"bord":{}})");

        const auto requetes = m_serveur->requetes();
        QCOMPARE(requetes.size(), 2);
        QCOMPARE(requetes.at(0).methode, methode);
        QCOMPARE(requetes.at(1).methode, methodeSuivante);
        QCOMPARE(requetes.at(1).chemin, "/api/arrivee");
        QCOMPARE(requetes.at(1).corps, corpsSuivant);
        QCOMPARE(requetes.at(1).aEntete("Content-Type"), !corpsSuivant.isEmpty());
        QCOMPARE(requetes.at(1).entete("User-Agent"), agentAttendu());
        // The hop stays on the host, so the same cookie header goes along.
        QCOMPARE(requetes.at(1).entete("Cookie"), "ancien=0");
        // Only the answer finally received hands its cookies to the jar.
        QCOMPARE(nomsDesTemoins(c.entrepot()),
                 (QStringList{QStringLiteral("ancien=0"), QStringLiteral("session=s2")}));
    }

    void renvoisSansFin()
    {
        m_serveur->repondre(
            GET, chemins::etat,
            Reponse::redirection(chemins::etat).avecEntete("Set-Cookie", "boucle=1; Max-Age=3600"));
        ClientOrvalune &c = client();
        EXECUTER(issue, c.etat());
        QCOMPARE(issue->erreur.value_or(QString()),
                 texteDe("Le serveur a renvoyé la demande trop de fois : requête abandonnée."));
        // The first request and ten hops.
        QCOMPARE(m_serveur->nombreRequetes(), 11);
        QCOMPARE(nomsDesTemoins(c.entrepot()), QStringList{QStringLiteral("boucle=1")});
    }

    void troisDemandesEnMemeTemps()
    {
        // Each answer waits for the other two requests to arrive: sent one after another, the
        // first would give up waiting and say so.
        const auto arrivees = std::make_shared<std::atomic<int>>(0);
        const auto reponse = [arrivees](QByteArray nom) {
            return [arrivees, nom](const RequeteRecue &) {
                ++*arrivees;
                const auto fin = std::chrono::steady_clock::now() + 20s;
                while (*arrivees < 3 && std::chrono::steady_clock::now() < fin)
                    std::this_thread::sleep_for(5ms);
                const QByteArray ensemble = *arrivees >= 3 ? "true" : "false";
                return Reponse::json("{\"nom\":\"" + nom + "\",\"ensemble\":" + ensemble + "}")
                    .avecEntete("Set-Cookie", nom + "=1; Max-Age=3600");
            };
        };
        m_serveur->repondre(GET, chemins::etat, reponse("etat"));
        m_serveur->repondre(GET, chemins::marche, reponse("marche"));
        m_serveur->repondre(GET, chemins::carte, reponse("carte"));
        ClientOrvalune &c = client();
        const auto etat = lancer(c.etat());
        const auto marche = lancer(c.marche());
        const auto carte = lancer(c.carte());
        QVERIFY(QTest::qWaitFor([&] { return etat->fini && marche->fini && carte->fini; }, 60000));
        QVERIFY(etat->resultat == Json::parse(R"({"nom":"etat","ensemble":true})"));
        QVERIFY(marche->resultat == Json::parse(R"({"nom":"marche","ensemble":true})"));
        QVERIFY(carte->resultat == Json::parse(R"({"nom":"carte","ensemble":true})"));
        QStringList temoins = nomsDesTemoins(c.entrepot());
        temoins.sort();
        QCOMPARE(temoins, (QStringList{QStringLiteral("carte=1"), QStringLiteral("etat=1"),
                                       QStringLiteral("marche=1")}));
    }

    void fermerAvecDesDemandesEnCours()
    {
        Reponse lente = Reponse::json("{}");
        lente.attenteAvantTete = 10min;
        m_serveur->repondre(GET, chemins::etat, lente);
        m_serveur->repondre(GET, chemins::marche, lente);
        ClientOrvalune &c = client();
        const auto etat = lancer(c.etat());
        const auto marche = lancer(c.marche());
        QVERIFY(m_serveur->attendreRequetes(2));
        QVERIFY(!etat->fini && !marche->fini);

        c.fermer();
        // Aborted at once, not at the end of their waits.
        QVERIFY(etat->fini && marche->fini);
        const QString ferme =
            texteDe("La demande a été annulée : la connexion au serveur est fermée.");
        QCOMPARE(etat->erreur.value_or(QString()), ferme);
        QCOMPARE(marche->erreur.value_or(QString()), ferme);

        const auto apres = lancer(c.version());
        QVERIFY(apres->fini);
        QCOMPARE(apres->erreur.value_or(QString()), ferme);
        QCOMPARE(m_serveur->nombreRequetes(), 2);
    }

    // The first requests may still be waiting for the TLS configuration, which is built on a
    // worker: closing or destroying the client then ends them as closed all the same.
    // Loads of the espace (three requests at once, which also makes the client open a spare
    // connection): once they have ended, no reply object is left, however many loads ran.
    void repliquesLiberees()
    {
        m_serveur->repondre(GET, chemins::etat, Reponse::json("{}"));
        m_serveur->repondre(GET, chemins::marche, Reponse::json("{}"));
        m_serveur->repondre(GET, chemins::carte, Reponse::json("{}"));
        ClientOrvalune &c = client();
        for (int chargement = 0; chargement < 100; ++chargement) {
            const auto etat = lancer(c.etat());
            const auto marche = lancer(c.marche());
            const auto carte = lancer(c.carte());
            QVERIFY(QTest::qWaitFor([&] { return etat->fini && marche->fini && carte->fini; }));
            QVERIFY(!etat->erreur && !marche->erreur && !carte->erreur);
        }
        QTRY_COMPARE(c.echangesEnCours(), 0);
    }

    void fermetureDesLaConstruction_data()
    {
        QTest::addColumn<bool>("detruire");
        QTest::addRow("fermer") << false;
        QTest::addRow("détruire") << true;
    }

    void fermetureDesLaConstruction()
    {
        QFETCH(bool, detruire);
        ClientOrvalune &c = client();
        const auto version = lancer(c.version());
        const auto etat = lancer(c.etat());
        if (detruire)
            m_client.reset();
        else
            c.fermer();
        QVERIFY(QTest::qWaitFor([&] { return version->fini && etat->fini; }, 60000));
        const QString ferme =
            texteDe("La demande a été annulée : la connexion au serveur est fermée.");
        QCOMPARE(version->erreur.value_or(QString()), ferme);
        QCOMPARE(etat->erreur.value_or(QString()), ferme);
    }

    // The market is read off the UI thread, with the pipeline's failures and sentences.
    void instrumentsDuMarche_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QStringList>("symboles");
        QTest::addColumn<QString>("erreur");

        QTest::addRow("marché") << 200
                                << QByteArray(R"({"instruments":[{"symbole":"AIR","prix":12.5},
                                    7, {"id":"LUM"}, {"nom":"sans symbole"}]})")
                                << QStringList{QStringLiteral("AIR"), QStringLiteral("LUM")}
                                << QString();
        QTest::addRow("vide") << 200 << QByteArray() << QStringList() << QString();
        QTest::addRow("sans instruments")
            << 200 << QByteArray(R"([{"symbole":"AIR"}])") << QStringList() << QString();
        QTest::addRow("pas du JSON")
            << 200 << QByteArray("<html></html>") << QStringList() << texteDe(pasDuJson);
        QTest::addRow("mal encodé")
            << 200 << QByteArray("{\"instruments\":\"\xC3\"}") << QStringList()
            << texteDe("Réponse illisible du serveur (texte mal encodé).");
        QTest::addRow("un niveau de trop") << 200
                                           << QByteArray(profondeurJsonMaximum + 1, '[') +
                                                  QByteArray(profondeurJsonMaximum + 1, ']')
                                           << QStringList() << texteDe(pasDuJson);
        QTest::addRow("refus avec motif") << 503 << QByteArray(R"({"motif":"Maintenance."})")
                                          << QStringList() << texteDe("Maintenance.");
        QTest::addRow("refus vide") << 500 << QByteArray() << QStringList()
                                    << QStringLiteral("Le serveur a refusé la demande (500).");
        QTest::addRow("refus illisible")
            << 500 << QByteArray("<html></html>") << QStringList() << texteDe(pasDuJson);
    }

    void instrumentsDuMarche()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        m_serveur->repondre(GET, chemins::marche, Reponse::json(corps, statut));
        EXECUTER(issue, client().instrumentsDuMarche());
        QCOMPARE(issue->erreur.value_or(QString()), erreur);
        QStringList symboles;
        for (const Instrument &instrument : issue->resultat.value_or(QList<Instrument>()))
            symboles.append(instrument.symbole());
        QTEST(symboles, "symboles");
        QCOMPARE(m_serveur->requetes().constLast().chemin, QByteArray(chemins::marche));
    }

    void fermetureEnCoursDeLecture_data()
    {
        QTest::addColumn<bool>("detruire");
        QTest::addColumn<bool>("marche");
        QTest::addRow("marché, fermé") << false << true;
        QTest::addRow("marché, détruit") << true << true;
        // Any answer as large as this one is read on a worker too.
        QTest::addRow("grand état, fermé") << false << false;
        QTest::addRow("grand état, détruit") << true << false;
    }

    // Closed or destroyed while the answer is read on a worker: the reading's result is dropped
    // and the client's memory is not touched.
    void fermetureEnCoursDeLecture()
    {
        QFETCH(bool, detruire);
        QFETCH(bool, marche);
        m_serveur->repondre(GET, chemins::version, Reponse::json("{}"));
        m_serveur->repondre(GET, chemins::etat,
                            Reponse::json("{\"a\":\"" + QByteArray(300 * 1024, 'x') + "\"}"));
        m_serveur->repondre(GET, chemins::marche,
                            Reponse::json(R"({"instruments":[{"symbole":"AIR"}]})"));
        ClientOrvalune &c = client();
        {
            // Whatever the client prepares on a worker before its first request is ready.
            EXECUTER(premiere, c.version());
            QVERIFY(!premiere->erreur);
        }

        // The pool's only worker is held, so the reading waits in its queue.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int travailleurs = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore occupe;
        QSemaphore libre;
        pool->start([&occupe, &libre] {
            occupe.release();
            libre.acquire();
        });
        occupe.acquire();
        auto liberer = qScopeGuard([&] {
            libre.release();
            pool->waitForDone();
            pool->setMaxThreadCount(travailleurs);
        });

        const auto verifier = [&](auto issue) {
            QCOMPARE(c.echangesEnCours(), 1);
            QVERIFY(QTest::qWaitFor([&] { return c.echangesEnCours() == 0; }, 60000));
            // The answer is all here, and its reading waits for the held worker.
            QVERIFY(!issue->fini);
            if (detruire)
                m_client.reset();
            else
                c.fermer();
            liberer.dismiss();
            libre.release();
            QVERIFY2(attendreFin(issue), "the call never ended");
            pool->setMaxThreadCount(travailleurs);
            QVERIFY(!issue->autreException);
            QVERIFY(!issue->resultat);
            QCOMPARE(issue->erreur.value_or(QString()),
                     texteDe("La demande a été annulée : la connexion au serveur est fermée."));
        };
        if (marche)
            verifier(lancer(c.instrumentsDuMarche()));
        else
            verifier(lancer(c.etat()));
    }

    // Closed while a 30 MiB answer decodes on a worker: the decoding stops, so that leaving the
    // application, which waits for the workers, is not held by it. The figures go to the log.
    void fermetureArreteLeDecodage()
    {
        const QByteArray corps =
            '[' + QByteArray(R"({"a":[1,2.5,{"b":"c"}]},)").repeated(30 * 1024 * 1024 / 24) + "{}]";
        QElapsedTimer chrono;
        chrono.start();
        QVERIFY(decoderJson(corps).valeur);
        const qint64 decodageEntier = chrono.elapsed();
        m_serveur->repondre(GET, chemins::version, Reponse::json("{}"));
        m_serveur->repondre(GET, chemins::etat, Reponse::json(corps));
        ClientOrvalune &c = client(m_serveur->adresseBase(), 10.0);
        {
            EXECUTER(premiere, c.version());
            QVERIFY(!premiere->erreur);
        }
        const auto issue = lancer(c.etat());
        QCOMPARE(c.echangesEnCours(), 1);
        QVERIFY(QTest::qWaitFor([&] { return c.echangesEnCours() == 0; }, 60000));
        QVERIFY(!issue->fini);
        chrono.restart();
        c.fermer();
        QThreadPool::globalInstance()->waitForDone();
        qInfo("30 MiB answer: whole decoding %lld ms; from fermer() to idle workers %lld ms",
              decodageEntier, chrono.elapsed());
        QVERIFY(attendreFin(issue));
        QCOMPARE(issue->erreur.value_or(QString()),
                 texteDe("La demande a été annulée : la connexion au serveur est fermée."));
    }

    void destructionAvecUneDemandeEnCours()
    {
        Reponse lente = Reponse::json("{}");
        lente.attenteAvantTete = 10min;
        m_serveur->repondre(GET, chemins::etat, lente);
        const auto etat = lancer(client().etat());
        QVERIFY(m_serveur->attendreRequetes(1));
        m_client.reset();
        QVERIFY(etat->fini);
        QVERIFY(etat->erreur);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
