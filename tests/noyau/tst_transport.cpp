// The transport against a raw TLS server that writes every byte itself: what is sent how many
// times when a connection is cut, interim heads, bodies framed by hand, compressed bodies.

#include "chemins_api.h"
#include "client_orvalune.h"
#include "moteur_http.h"
#include "resultat_appel.h"
#include "serveur_brut.h"

#include <QFile>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <zlib.h>

using namespace orvalune;
using namespace orvalune::test;
using namespace std::chrono_literals;

namespace {

const QByteArray GET = QByteArrayLiteral("GET");
const QByteArray POST = QByteArrayLiteral("POST");
using Fin = ServeurBrut::Fin;
using Acte = ServeurBrut::Acte;

QString coupure()
{
    return QString::fromUtf8("La connexion au serveur a été coupée avant la fin de la réponse.");
}

QStringList nomsDesTemoins(const Entrepot &entrepot)
{
    QStringList noms;
    for (const Temoin &temoin : entrepot.temoins())
        noms.append(temoin.nom + u'=' + temoin.valeur);
    return noms;
}

// A gzip stream of `texte`; without its end (last block and trailer) after a sync flush when
// `tronque`.
QByteArray compresser(const QByteArray &texte, bool tronque)
{
    z_stream flux{};
    deflateInit2(&flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray sortie(static_cast<qsizetype>(deflateBound(&flux, texte.size())) + 64, '\0');
    flux.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(texte.data()));
    flux.avail_in = static_cast<uInt>(texte.size());
    flux.next_out = reinterpret_cast<Bytef *>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    deflate(&flux, tronque ? Z_SYNC_FLUSH : Z_FINISH);
    sortie.truncate(static_cast<qsizetype>(flux.total_out));
    deflateEnd(&flux);
    return sortie;
}

// A raw deflate stream of `texte` (no zlib wrapper), as some servers label "deflate".
QByteArray deflateBrut(const QByteArray &texte)
{
    z_stream flux{};
    deflateInit2(&flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray sortie(static_cast<qsizetype>(deflateBound(&flux, texte.size())) + 64, '\0');
    flux.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(texte.data()));
    flux.avail_in = static_cast<uInt>(texte.size());
    flux.next_out = reinterpret_cast<Bytef *>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    deflate(&flux, Z_FINISH);
    sortie.truncate(static_cast<qsizetype>(flux.total_out));
    deflateEnd(&flux);
    return sortie;
}

// The most memory the process has held so far, in bytes.
qint64 pointeMemoire()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("VmHWM:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Each answer waits until `attendues` requests have arrived (at most 20 s), so that each of
// them is on a connection of its own.
struct Rendezvous
{
    std::atomic<int> arrivees = 0;
    void attendre(int attendues)
    {
        ++arrivees;
        const auto fin = std::chrono::steady_clock::now() + 20s;
        while (arrivees < attendues && std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for(5ms);
    }
};

QByteArray decoupe(const QByteArray &corps)
{
    if (corps.isEmpty())
        return "0\r\n\r\n";
    return QByteArray::number(corps.size(), 16) + "\r\n" + corps + "\r\n0\r\n\r\n";
}

} // namespace

Q_DECLARE_METATYPE(orvalune::test::ServeurBrut::Acte)

class TestTransport : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<ClientOrvalune> m_client;

    ClientOrvalune &client(const ServeurBrut &serveur, double echelle = 1.0)
    {
        ConfigurationClient configuration;
        configuration.echelleAttentes = echelle;
        configuration.adresseBase = serveur.adresseBase();
        configuration.autoritesSupplementaires = ServeurTest::autorite();
        configuration.dossierDonnees = m_dossier->path();
        m_client = std::make_unique<ClientOrvalune>(configuration);
        return *m_client;
    }

    static QCoro::Task<Json> appel(ClientOrvalune &c, const QByteArray &methode)
    {
        return methode == GET ? c.get(QString::fromLatin1(chemins::etat))
                              : c.connecterMembre(QStringLiteral("2468"), QStringLiteral("m1"));
    }

private Q_SLOTS:
    void init()
    {
        m_dossier = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dossier->isValid());
    }

    void cleanup()
    {
        m_client.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_dossier.reset();
    }

    void coupureAvantLaTete_data()
    {
        QTest::addColumn<QByteArray>("methode");
        QTest::addColumn<Acte>("acte");
        const QByteArray demiTete = "HTTP/1.1 200 OK\r\nContent-Le";
        for (const QByteArray &methode : {POST, GET}) {
            QTest::addRow("%s, FIN", methode.constData()) << methode << Acte{{}, Fin::fermer};
            QTest::addRow("%s, RST", methode.constData())
                << methode << Acte{{}, Fin::reinitialiser};
            QTest::addRow("%s, demi-tête puis FIN", methode.constData())
                << methode << Acte{demiTete, Fin::fermer};
            QTest::addRow("%s, demi-tête puis RST", methode.constData())
                << methode << Acte{demiTete, Fin::reinitialiser};
        }
    }

    // On a new connection, a request whose connection is cut before or inside the head is sent
    // once, and the caller hears of the cut.
    void coupureAvantLaTete()
    {
        QFETCH(QByteArray, methode);
        QFETCH(Acte, acte);
        ServeurBrut serveur([acte](int numero, const RequeteRecue &) {
            return numero == 0 ? acte : ServeurBrut::reponse(200, R"({"copie":true})");
        });
        EXECUTER(issue, appel(client(serveur), methode));
        QCOMPARE(issue->erreur.value_or(QStringLiteral("<valeur>")), coupure());
        QCOMPARE(serveur.nombreRequetes(), 1);
    }

    void connexionGardeePuisFermee_data()
    {
        QTest::addColumn<QByteArray>("methode");
        QTest::addColumn<int>("requetes");
        QTest::addColumn<int>("connexions");
        QTest::addRow("GET, envoyé une seconde fois") << GET << 3 << 2;
        // A POST goes on a connection of its own from the start.
        QTest::addRow("POST, jamais") << POST << 2 << 2;
    }

    // The server closes a kept-alive connection just as the next request arrives on it, as a
    // server ending an idle connection does: a GET goes again once on a new connection; a POST,
    // sent on a new connection, is never sent twice.
    void connexionGardeePuisFermee()
    {
        QFETCH(QByteArray, methode);
        QFETCH(int, requetes);
        ServeurBrut serveur([](int numero, const RequeteRecue &) {
            if (numero == 1)
                return Acte{{}, Fin::fermer};
            return ServeurBrut::reponse(200, R"({"n":)" + QByteArray::number(numero) + "}");
        });
        ClientOrvalune &c = client(serveur);
        {
            EXECUTER(premiere, c.get(QString::fromLatin1(chemins::version)));
            QVERIFY(!premiere->erreur);
        }
        EXECUTER(issue, appel(c, methode));
        QCOMPARE(serveur.nombreRequetes(), requetes);
        if (methode == GET) {
            QVERIFY2(!issue->erreur, qPrintable(issue->erreur.value_or(QString())));
            QCOMPARE(issue->resultat->dump(), R"({"n":2})");
        } else {
            QCOMPARE(issue->erreur.value_or(QStringLiteral("<valeur>")), coupure());
        }
        QTEST(serveur.connexions(), "connexions");
    }

    // A kept-alive connection left idle is closed by the client well before a mobile network's
    // NAT would drop it silently (15 s, scaled by 0.05 here and rounded up to 1 s).
    void connexionInactiveFermee()
    {
        ServeurBrut serveur(
            [](int, const RequeteRecue &) { return ServeurBrut::reponse(200, "{}"); });
        EXECUTER(issue, client(serveur, 0.05).etat());
        QVERIFY(!issue->erreur);
        QCOMPARE(serveur.fermeesParLeClient(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(serveur.fermeesParLeClient(), 1, 10000);
    }

    void corpsVides_data()
    {
        QTest::addColumn<QByteArray>("methode");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("cadre");
        QTest::addColumn<QString>("attendu");
        const QString refus = QStringLiteral("Le serveur a refusé la demande (500).");
        QTest::addRow("POST, 200, morceaux")
            << POST << 200 << QByteArray("Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
            << QString();
        QTest::addRow("POST, 200, longueur nulle")
            << POST << 200 << QByteArray("Content-Length: 0\r\n\r\n") << QString();
        QTest::addRow("POST, 204") << POST << 204 << QByteArray("Date: x\r\n\r\n") << QString();
        QTest::addRow("POST, 500, morceaux")
            << POST << 500 << QByteArray("Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << refus;
        QTest::addRow("GET, 500, morceaux")
            << GET << 500 << QByteArray("Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n") << refus;
        QTest::addRow("GET, 500, longueur nulle")
            << GET << 500 << QByteArray("Content-Length: 0\r\n\r\n") << refus;
    }

    // An empty body, however framed, is the empty object; a refusal keeps its own sentence.
    void corpsVides()
    {
        QFETCH(QByteArray, methode);
        QFETCH(int, statut);
        QFETCH(QByteArray, cadre);
        QFETCH(QString, attendu);
        ServeurBrut serveur([&](int, const RequeteRecue &) {
            return Acte{"HTTP/1.1 " + QByteArray::number(statut) + " X\r\n" + cadre, Fin::garder};
        });
        EXECUTER(issue, appel(client(serveur), methode));
        QCOMPARE(issue->erreur.value_or(QString()), attendu);
        if (attendu.isEmpty())
            QCOMPARE(issue->resultat->dump(), "{}");
    }

    void reponsesIntermediaires_data()
    {
        QTest::addColumn<QByteArray>("interim");
        QTest::addRow("102") << QByteArray("HTTP/1.1 102 Processing\r\n\r\n");
        QTest::addRow("103 avec témoin")
            << QByteArray("HTTP/1.1 103 Early Hints\r\nLink: </s.css>; rel=preload\r\n"
                          "Set-Cookie: indice=1; Max-Age=3600\r\n\r\n");
        QTest::addRow("102 puis 103")
            << QByteArray("HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 103 Early Hints\r\n"
                          "Set-Cookie: indice=1; Max-Age=3600\r\n\r\n");
    }

    // HTTP asks a client to skip interim answers and use the final one, without keeping the
    // interim answer's cookies, and without letting an answer be read as that of a later request.
    void reponsesIntermediaires()
    {
        QFETCH(QByteArray, interim);
        ServeurBrut serveur([&](int numero, const RequeteRecue &) {
            if (numero == 0)
                return Acte{interim + ServeurBrut::reponse(200, R"({"final":true})",
                                                           "Set-Cookie: session=s1\r\n")
                                          .octets,
                            Fin::garder};
            return ServeurBrut::reponse(200, R"({"suivante":true})");
        });
        ClientOrvalune &c = client(serveur);
        {
            EXECUTER(issue, c.etat());
            QVERIFY(!nomsDesTemoins(c.entrepot()).contains(QStringLiteral("indice=1")));
            QVERIFY2(!issue->erreur, qPrintable(issue->erreur.value_or(QString())));
            QCOMPARE(issue->resultat->dump(), R"({"final":true})");
        }
        EXECUTER(suivante, c.marche());
        QVERIFY2(!suivante->erreur, qPrintable(suivante->erreur.value_or(QString())));
        QCOMPARE(suivante->resultat->dump(), R"({"suivante":true})");
    }

    void changementDeProtocole()
    {
        ServeurBrut serveur([](int, const RequeteRecue &) {
            return Acte{"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                        "Connection: Upgrade\r\n\r\n",
                        Fin::garder};
        });
        EXECUTER(issue, client(serveur).etat());
        QVERIFY(issue->erreur);
        QVERIFY(!issue->resultat);
    }

    void compression_data()
    {
        QTest::addColumn<QByteArray>("codage");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QByteArray>("valeur");
        const QString illisible =
            QString::fromUtf8("Réponse illisible du serveur (décompression impossible).");
        const QByteArray texte = R"({"donnees":4242})";
        const QByteArray gzip = compresser(texte, false);
        QTest::addRow("gzip entier") << QByteArray("gzip") << gzip << QString() << texte;
        QTest::addRow("gzip coupé après un vidage")
            << QByteArray("gzip") << compresser(texte, true) << illisible << QByteArray();
        QTest::addRow("gzip sans la fin de l’enveloppe")
            << QByteArray("gzip") << gzip.chopped(4) << illisible << QByteArray();
        QTest::addRow("gzip suivi d’octets")
            << QByteArray("gzip") << gzip + "xx" << illisible << QByteArray();
        QTest::addRow("gzip vide")
            << QByteArray("gzip") << QByteArray() << QString() << QByteArray("{}");
        // qCompress gives a zlib stream behind a 4-byte length: "deflate" in HTTP.
        QTest::addRow("deflate entier")
            << QByteArray("deflate") << qCompress(texte).mid(4) << QString() << texte;
        QTest::addRow("deflate tronqué")
            << QByteArray("deflate") << qCompress(texte).mid(4).chopped(3) << illisible
            << QByteArray();
        QTest::addRow("gzip, identity")
            << QByteArray("gzip, identity") << gzip << QString() << texte;
        QTest::addRow("identity, gzip")
            << QByteArray("identity, gzip") << gzip << QString() << texte;
        QTest::addRow("X-GZIP") << QByteArray("X-GZIP") << gzip << QString() << texte;
        QTest::addRow("deflate brut")
            << QByteArray("deflate") << deflateBrut(texte) << QString() << texte;
        QTest::addRow("deflate, gzip")
            << QByteArray("Deflate, gzip") << compresser(qCompress(texte).mid(4), false)
            << QString() << texte;
        QTest::addRow("codage inconnu")
            << QByteArray("compress") << QByteArray("\x1f\x9d", 2) << illisible << QByteArray();
        QTest::addRow("codage jamais demandé")
            << QByteArray("br") << QByteArray("\x0b\x02\x80{}\x03", 6) << illisible << QByteArray();
    }

    // A compressed body is a value only when its stream ended as its format says it must.
    void compression()
    {
        QFETCH(QByteArray, codage);
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(QByteArray, valeur);
        ServeurBrut serveur([&](int, const RequeteRecue &) {
            return ServeurBrut::reponse(200, corps, "Content-Encoding: " + codage + "\r\n");
        });
        EXECUTER(issue, client(serveur).etat());
        QCOMPARE(issue->erreur.value_or(QString()), erreur);
        if (erreur.isEmpty())
            QCOMPARE(QByteArray::fromStdString(issue->resultat->dump()), valeur);
        QCOMPARE(serveur.requetes().value(0).entete("Accept-Encoding"), "gzip, deflate");
    }

    void gzipDecoupe()
    {
        const QByteArray compresse = compresser(R"({"a":1})", true);
        ServeurBrut serveur([&](int, const RequeteRecue &) {
            return Acte{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n"
                        "Transfer-Encoding: chunked\r\n\r\n" +
                            decoupe(compresse),
                        Fin::garder};
        });
        EXECUTER(issue, client(serveur).etat());
        QVERIFY(issue->erreur);
    }
    // Three GETs at once, each on a new connection that closes before any head: each is sent
    // once, and each caller hears of the cut.
    void troisCoupuresAvantLaTete()
    {
        ServeurBrut serveur([](int, const RequeteRecue &) { return Acte{{}, Fin::fermer}; });
        ClientOrvalune &c = client(serveur);
        const auto etat = lancer(c.etat());
        const auto marche = lancer(c.marche());
        const auto carte = lancer(c.carte());
        QVERIFY(QTest::qWaitFor([&] { return etat->fini && marche->fini && carte->fini; }, 60000));
        for (const auto &issue : {etat, marche, carte})
            QCOMPARE(issue->erreur.value_or(QStringLiteral("<valeur>")), coupure());
        QCOMPARE(serveur.nombreRequetes(), 3);
        QCOMPARE(serveur.connexions(), 3);
    }

    // Three kept-alive connections, then every request is cut before any head: a GET is
    // written twice at most, whatever number of idle connections it could try.
    void getCoupeSurDesConnexionsReutilisees()
    {
        auto rendezvous = std::make_shared<Rendezvous>();
        ServeurBrut serveur([rendezvous](int numero, const RequeteRecue &) {
            if (numero >= 3)
                return Acte{{}, Fin::fermer};
            rendezvous->attendre(3);
            return ServeurBrut::reponse(200, "{}");
        });
        ClientOrvalune &c = client(serveur);
        const auto etat = lancer(c.etat());
        const auto marche = lancer(c.marche());
        const auto carte = lancer(c.carte());
        QVERIFY(QTest::qWaitFor([&] { return etat->fini && marche->fini && carte->fini; }, 60000));
        QVERIFY(!etat->erreur && !marche->erreur && !carte->erreur);
        QCOMPARE(serveur.connexions(), 3);

        EXECUTER(issue, c.get(QStringLiteral("/api/coupee")));
        QCOMPARE(issue->erreur.value_or(QStringLiteral("<valeur>")), coupure());
        const qsizetype envois = serveur.nombreRequetes() - 3;
        QVERIFY2(envois >= 1 && envois <= 2, qPrintable(QString::number(envois)));
    }

    void apresUnCloseNotify_data()
    {
        QTest::addColumn<QByteArray>("methode");
        QTest::addRow("POST") << POST;
        QTest::addRow("GET") << GET;
    }

    // The server ended an idle kept-alive connection with a TLS close_notify and left TCP open
    // (a legal half-close): the next request is sent once, on a live connection, and answered;
    // nothing is written on the ended one.
    void apresUnCloseNotify()
    {
        QFETCH(QByteArray, methode);
        ServeurBrut serveur([](int numero, const RequeteRecue &) {
            if (numero == 0)
                return ServeurBrut::reponse(200, "{}", {}, Fin::notifier);
            return ServeurBrut::reponse(200, R"({"vivante":true})");
        });
        ClientOrvalune &c = client(serveur);
        {
            EXECUTER(premiere, c.version());
            QVERIFY(!premiere->erreur);
        }
        QTRY_COMPARE(serveur.notifiees(), 1);
        EXECUTER(issue, appel(c, methode));
        QVERIFY2(!issue->erreur, qPrintable(issue->erreur.value_or(QString())));
        QCOMPARE(issue->resultat->dump(), R"({"vivante":true})");
        QCOMPARE(serveur.nombreRequetes(), 2);
        QCOMPARE(serveur.requetes().at(1).methode, methode);
        QCOMPARE(serveur.connexions(), 2);
        m_client.reset();
        QCOMPARE(serveur.octetsApresNotification(), 0);
    }

    void teteSansFin_data()
    {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addRow("lignes d’un mégaoctet")
            << "Set-Cookie: a=" + QByteArray(1024 * 1024, 'x') + "\r\n";
        QTest::addRow("lignes de 8 Kio") << "Set-Cookie: a=" + QByteArray(8 * 1024, 'x') + "\r\n";
        QTest::addRow("champs courts") << QByteArray("X-A: 1\r\n");
    }

    // A head that never ends fails with its own sentence, and what it costs the process stays
    // within the head's bound (plus the test's own noise).
    void teteSansFin()
    {
        QFETCH(QByteArray, ligne);
        const qint64 avant = pointeMemoire();
        ServeurBrut serveur([&](int, const RequeteRecue &) {
            Acte acte{"HTTP/1.1 200 OK\r\n", Fin::fermer};
            acte.sansFin = ligne;
            return acte;
        });
        EXECUTER(issue, client(serveur).etat());
        QCOMPARE(issue->erreur.value_or(QStringLiteral("<valeur>")),
                 QString::fromUtf8("Réponse illisible du serveur (en-tête illisible)."));
        QVERIFY(m_client->entrepot().temoins().isEmpty());
        const qint64 croissance = pointeMemoire() - avant;
        QVERIFY2(croissance <= octetsMaxTete + 16 * 1024 * 1024,
                 qPrintable(QString::number(croissance)));
    }

    void champsDeTete_data()
    {
        QTest::addColumn<int>("champs");
        QTest::addColumn<bool>("lisible");
        // ServeurBrut::reponse adds two fields of its own.
        QTest::addRow("au plus juste") << champsMaxTete - 2 << true;
        QTest::addRow("un de trop") << champsMaxTete - 1 << false;
    }

    void champsDeTete()
    {
        QFETCH(int, champs);
        QFETCH(bool, lisible);
        QByteArray tete = "Set-Cookie: session=s1; Max-Age=3600\r\n";
        for (int i = 1; i < champs; ++i)
            tete += "X-Champ-" + QByteArray::number(i) + ": 1\r\n";
        ServeurBrut serveur(
            [&](int, const RequeteRecue &) { return ServeurBrut::reponse(200, "{}", tete); });
        ClientOrvalune &c = client(serveur);
        EXECUTER(issue, c.etat());
        QCOMPARE(!issue->erreur, lisible);
        QCOMPARE(nomsDesTemoins(c.entrepot()).contains(QStringLiteral("session=s1")), lisible);
    }

    // Three connections, one of them kept busy by a slow answer: the two idle ones expire each
    // on its own (15 s scaled by 0.2), while the busy one still works.
    void expirationParConnexion()
    {
        auto rendezvous = std::make_shared<Rendezvous>();
        ServeurBrut *adresseServeur = nullptr;
        ServeurBrut serveur([&adresseServeur, rendezvous](int numero, const RequeteRecue &) {
            if (numero < 3) {
                rendezvous->attendre(3);
                return ServeurBrut::reponse(200, "{}");
            }
            const auto fin = std::chrono::steady_clock::now() + 5s;
            while (adresseServeur->fermeesParLeClient() < 2 &&
                   std::chrono::steady_clock::now() < fin)
                std::this_thread::sleep_for(10ms);
            return ServeurBrut::reponse(
                200,
                R"({"fermees":)" + QByteArray::number(adresseServeur->fermeesParLeClient()) + "}");
        });
        adresseServeur = &serveur;
        ClientOrvalune &c = client(serveur, 0.2);
        const auto etat = lancer(c.etat());
        const auto marche = lancer(c.marche());
        const auto carte = lancer(c.carte());
        QVERIFY(QTest::qWaitFor([&] { return etat->fini && marche->fini && carte->fini; }, 60000));
        QVERIFY(!etat->erreur && !marche->erreur && !carte->erreur);
        EXECUTER(lente, c.etat());
        QVERIFY2(!lente->erreur, qPrintable(lente->erreur.value_or(QString())));
        QCOMPARE(lente->resultat->dump(), R"({"fermees":2})");
        QCOMPARE(serveur.connexions(), 3);
    }

    void decoupage_data()
    {
        QTest::addColumn<QByteArray>("champs");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QByteArray>("valeur");
        const QString morceaux =
            QString::fromUtf8("Réponse illisible du serveur (découpage en morceaux invalide).");
        QTest::addRow("taille illisible au deuxième morceau")
            << QByteArray() << QByteArray("7\r\n{\"a\":1}\r\nzz\r\n") << morceaux << QByteArray();
        QTest::addRow("taille négative au deuxième morceau")
            << QByteArray() << QByteArray("7\r\n{\"a\":1}\r\n-5\r\nxxxxx\r\n0\r\n\r\n") << morceaux
            << QByteArray();
        QTest::addRow("deux morceaux")
            << QByteArray() << QByteArray("4\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\n\r\n") << QString()
            << QByteArray(R"({"a":1})");
        QTest::addRow("vide") << QByteArray() << QByteArray("0\r\n\r\n") << QString()
                              << QByteArray("{}");
        QTest::addRow("vide, compressé")
            << QByteArray("Content-Encoding: gzip\r\n") << QByteArray("0\r\n\r\n") << QString()
            << QByteArray("{}");
    }

    // Chunk framing is judged at every chunk; an empty chunked body is a valid empty body, on an
    // endpoint whose body is read.
    void decoupage()
    {
        QFETCH(QByteArray, champs);
        QFETCH(QByteArray, corps);
        QFETCH(QString, erreur);
        QFETCH(QByteArray, valeur);
        ServeurBrut serveur([&](int, const RequeteRecue &) {
            return Acte{"HTTP/1.1 200 OK\r\n" + champs + "Transfer-Encoding: chunked\r\n\r\n" +
                            corps,
                        Fin::garder};
        });
        EXECUTER(issue, client(serveur).etat());
        QCOMPARE(issue->erreur.value_or(QString()), erreur);
        if (erreur.isEmpty())
            QCOMPARE(QByteArray::fromStdString(issue->resultat->dump()), valeur);
    }

    void renvoisNonSuivis_data()
    {
        QTest::addColumn<QByteArray>("tete");
        QTest::addRow("304") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n");
        QTest::addRow("302 sans Location")
            << QByteArray("HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n");
    }

    // A 3xx the client does not follow is no value: the sentence of an unexpected answer.
    void renvoisNonSuivis()
    {
        QFETCH(QByteArray, tete);
        ServeurBrut serveur([&](int, const RequeteRecue &) { return Acte{tete, Fin::garder}; });
        EXECUTER(issue, client(serveur).etat());
        const int statut = tete.mid(9, 3).toInt();
        QCOMPARE(issue->erreur.value_or(QString()),
                 QString::fromUtf8("Le serveur a donné une réponse inattendue (%1).").arg(statut));
    }

    // Through an HTTP proxy, HTTPS goes in a CONNECT tunnel; the request is sent once. The proxy
    // tunnels to the loopback server whatever name it is asked for.
    void parUnMandataire()
    {
        MandataireConnect mandataire;
        ServeurBrut serveur(
            [](int, const RequeteRecue &) { return ServeurBrut::reponse(200, R"({"ok":1})"); });
        const QByteArray hote =
            "orvalune.test:" + QByteArray::number(QUrl(serveur.adresseBase()).port());
        ConfigurationClient configuration;
        configuration.adresseBase = QStringLiteral("https://") + QString::fromLatin1(hote);
        configuration.autoritesSupplementaires = ServeurTest::autorite();
        configuration.dossierDonnees = m_dossier->path();
        m_client = std::make_unique<ClientOrvalune>(configuration);
        // After the client, which turns the system's proxy resolution on.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(
            QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(mandataire.port())));
        const auto retablir = qScopeGuard([] {
            QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            QNetworkProxyFactory::setUseSystemConfiguration(true);
        });
        EXECUTER(issue, appel(*m_client, POST));
        QVERIFY2(!issue->erreur, qPrintable(issue->erreur.value_or(QString())));
        QCOMPARE(issue->resultat->dump(), R"({"ok":1})");
        QCOMPARE(serveur.nombreRequetes(), 1);
        QCOMPARE(serveur.requetes().at(0).methode, POST);
        QCOMPARE(mandataire.tunnels(), QList<QByteArray>{hote});
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
