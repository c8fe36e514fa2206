// The demo server over real TLS on loopback, started in-process on a free port, with a clock the
// tests move forward to reach session ends and lock ends.

#include "chemins_api.h"
#include "options.h"
#include "serveur_demo.h"
#include "serveur_demo_en_cours.h"

#include <QtTest>
#include <atomic>
#include <cmath>
#include <httplib.h>
#include <memory>
#include <set>
#include <thread>

using namespace orvalune::demo;
namespace chemins = orvalune::chemins;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

const system_clock::time_point origine = sys_days{2030y / January / 1} + 12h;
const std::string attributs = "; Path=/; HttpOnly; Secure; SameSite=Lax";

QString qs(const std::string &texte)
{
    return QString::fromStdString(texte);
}

struct Reponse
{
    int statut = 0; // 0: no HTTP answer at all
    Json corps;
    std::vector<std::string> cookies; // the raw Set-Cookie values
    httplib::Headers entetes;

    [[nodiscard]] QString motif() const
    {
        const auto trouve = corps.find("motif");
        return trouve != corps.end() && trouve->is_string() ? qs(trouve->get<std::string>())
                                                            : QString();
    }
    [[nodiscard]] std::optional<std::string> cookie(const std::string &nom) const
    {
        for (const auto &valeur : cookies) {
            if (valeur.starts_with(nom + "=")) {
                return valeur;
            }
        }
        return std::nullopt;
    }
};

// A client that keeps cookies the simple way: the last value of each name, dropped when the
// server clears it.
class Navigateur
{
public:
    explicit Navigateur(int port)
        : m_client("localhost", port)
    {
        m_client.set_ca_cert_path(SERVEUR_DEMO_CA);
        m_client.enable_server_certificate_verification(true);
    }

    Reponse get(const std::string &chemin) { return recevoir(m_client.Get(chemin, entetes())); }
    Reponse post(const std::string &chemin, const Json &corps = Json::object())
    {
        return postBrut(chemin, corps.dump());
    }
    Reponse postBrut(const std::string &chemin, const std::string &corps)
    {
        return recevoir(m_client.Post(chemin, entetes(), corps, "application/json"));
    }

    std::map<std::string, std::string> cookies;

private:
    httplib::Headers entetes() const
    {
        std::string valeur;
        for (const auto &[nom, contenu] : cookies) {
            valeur += (valeur.empty() ? "" : "; ") + nom + "=" + contenu;
        }
        return valeur.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", valeur}};
    }

    Reponse recevoir(const httplib::Result &resultat)
    {
        Reponse reponse;
        if (!resultat) {
            reponse.corps = {{"motif", "échec réseau : " + httplib::to_string(resultat.error())}};
            return reponse;
        }
        reponse.statut = resultat->status;
        reponse.entetes = resultat->headers;
        reponse.corps = Json::parse(resultat->body, nullptr, false);
        const auto nombre = resultat->get_header_value_count("Set-Cookie");
        for (std::size_t i = 0; i < nombre; ++i) {
            const std::string valeur = resultat->get_header_value("Set-Cookie", i);
            reponse.cookies.push_back(valeur);
            const auto egal = valeur.find('=');
            const auto finValeur = valeur.find(';');
            const std::string nom = valeur.substr(0, egal);
            const std::string contenu = valeur.substr(egal + 1, finValeur - egal - 1);
            if (contenu.empty() || valeur.find("Max-Age=0") != std::string::npos) {
                cookies.erase(nom);
            } else {
                cookies[nom] = contenu;
            }
        }
        return reponse;
    }

    httplib::SSLClient m_client;
};

double somme(const Json &liste, const char *cle)
{
    double total = 0;
    for (const auto &element : liste) {
        total += element.at(cle).get<double>();
    }
    return total;
}

} // namespace

class TstServeurDemo : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServeurDemoEnCours> m_serveur;
    std::atomic<long long> m_avance{0};

    void demarrer(PolitiqueMiseAJour politique = PolitiqueMiseAJour::aucune,
                  std::optional<std::size_t> instruments = std::nullopt,
                  std::size_t variantesMarche = 1)
    {
        m_serveur.reset();
        auto serveur = std::make_unique<ServeurDemoEnCours>(
            SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE,
            ConfigurationDemo{politique, instruments,
                              [this] { return origine + seconds(m_avance.load()); },
                              variantesMarche});
        QVERIFY(serveur->valide());
        QVERIFY(serveur->port() > 0);
        m_serveur = std::move(serveur);
    }

    [[nodiscard]] int port() const { return m_serveur->port(); }

    static Reponse ouvrir(Navigateur &navigateur, const std::string &code = "FAMILLE-DEMO",
                          bool souvenir = false)
    {
        return navigateur.post(chemins::espace, {{"type_compte", "familial"},
                                                 {"code_espace", code},
                                                 {"se_souvenir", souvenir},
                                                 {"libelle_appareil", "PC ORVALUNE"}});
    }

    static Reponse connecter(Navigateur &navigateur, const std::string &membre,
                             const std::string &code)
    {
        return navigateur.post(chemins::connexionMembre,
                               {{"membre_id", membre}, {"code_personnel", code}});
    }

    // Opens the family espace and connects a member, returning the connection's answer.
    static Reponse entrer(Navigateur &navigateur, const std::string &membre,
                          const std::string &code, bool souvenir = false)
    {
        const auto ouverture = ouvrir(navigateur, "FAMILLE-DEMO", souvenir);
        if (ouverture.statut != 200) {
            return ouverture;
        }
        return connecter(navigateur, membre, code);
    }

private Q_SLOTS:
    void init()
    {
        m_avance = 0;
        demarrer();
    }
    void cleanup() { m_serveur.reset(); }

    void version_data()
    {
        QTest::addColumn<int>("politique");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("nature");
        QTest::addColumn<bool>("fermeture");
        QTest::addColumn<bool>("liens");
        QTest::addRow("aucune") << int(PolitiqueMiseAJour::aucune) << "4.0.1"
                                << "4.0.0"
                                << "aucune" << false << false;
        QTest::addRow("proposée") << int(PolitiqueMiseAJour::proposee) << "4.1.0"
                                  << "4.0.0"
                                  << "securite" << false << true;
        QTest::addRow("imposée") << int(PolitiqueMiseAJour::imposee) << "4.1.0"
                                 << "4.1.0"
                                 << "securite" << true << true;
    }
    void version()
    {
        QFETCH(int, politique);
        QFETCH(QString, version);
        QFETCH(QString, minimum);
        QFETCH(QString, nature);
        QFETCH(bool, fermeture);
        QFETCH(bool, liens);
        demarrer(static_cast<PolitiqueMiseAJour>(politique));
        if (QTest::currentTestFailed()) {
            return;
        }
        Navigateur navigateur(port());

        const auto reponse = navigateur.get(chemins::version);

        QCOMPARE(reponse.statut, 200);
        const Json &corps = reponse.corps;
        QCOMPARE(qs(corps.at("version").get<std::string>()), version);
        QVERIFY(!corps.at("reference").get<std::string>().empty());
        QCOMPARE(qs(corps.at("version_minimale_securite").get<std::string>()), minimum);
        const Json &miseAJour = corps.at("mise_a_jour");
        QCOMPARE(qs(miseAJour.at("nature").get<std::string>()), nature);
        QCOMPARE(miseAJour.value("peut_fermer_session", false), fermeture);
        QCOMPARE(miseAJour.contains("ou_telecharger"), liens);
        if (liens) {
            for (const char *plateforme : {"android", "windows", "web"}) {
                QVERIFY(miseAJour.at("ou_telecharger")
                            .at(plateforme)
                            .get<std::string>()
                            .starts_with("https://"));
            }
            QVERIFY(!miseAJour.at("motif").get<std::string>().empty());
        }
        if (fermeture) {
            QVERIFY(!miseAJour.at("faille_permettrait").get<std::string>().empty());
            QVERIFY(miseAJour.at("refus").size() >= 1);
            const Json &motif = corps.at("version_minimale_securite_motif");
            QVERIFY(!motif.at("motif").get<std::string>().empty());
            QVERIFY(!motif.at("faille_permettrait").get<std::string>().empty());
        }
    }

    void typesDeCompte()
    {
        Navigateur navigateur(port());
        const auto reponse = navigateur.get(chemins::types);
        QCOMPARE(reponse.statut, 200);
        QStringList lus;
        for (const auto &type : reponse.corps.at("page").at("types")) {
            lus << qs(type.at("id").get<std::string>() + " " +
                      type.at("libelle").get<std::string>());
        }
        QCOMPARE(lus, QStringList({"familial Famille", "individuel Individuel",
                                   "universitaire Université", "associatif Association",
                                   "scolaire École"}));
    }

    void ouvrirEspace_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("membres");
        QTest::addRow("famille") << "FAMILLE-DEMO"
                                 << "Famille Martin"
                                 << "familial" << 3;
        QTest::addRow("casse et blancs") << "  famille-Demo\t"
                                         << "Famille Martin"
                                         << "familial" << 3;
        QTest::addRow("école") << "ECOLE-DEMO"
                               << "École Jules-Ferry — CM2 B"
                               << "scolaire" << 2;
        QTest::addRow("sans membre") << "vide-demo"
                                     << "Club des Tilleuls"
                                     << "associatif" << 0;
    }
    void ouvrirEspace()
    {
        QFETCH(QString, code);
        QFETCH(QString, libelle);
        QFETCH(QString, type);
        QFETCH(int, membres);
        Navigateur navigateur(port());

        const auto reponse = ouvrir(navigateur, code.toStdString());

        QCOMPARE(reponse.statut, 200);
        const Json &espace = reponse.corps.at("espace");
        QVERIFY(!espace.at("id").get<std::string>().empty());
        QCOMPARE(qs(espace.at("libelle").get<std::string>()), libelle);
        QCOMPARE(qs(espace.at("type_compte").get<std::string>()), type);
        QCOMPARE(int(reponse.corps.at("membres").size()), membres);
        QVERIFY(navigateur.cookies.contains(nomCookieEspace));
    }

    void membresDeLaFamille()
    {
        Navigateur navigateur(port());
        const auto reponse = ouvrir(navigateur);
        QCOMPARE(reponse.statut, 200);
        QStringList lus;
        for (const auto &membre : reponse.corps.at("membres")) {
            lus << qs(membre.at("id").get<std::string>() + " " +
                      membre.at("prenom").get<std::string>() + " " +
                      membre.at("role").get<std::string>() +
                      " admin=" + (membre.at("admin").get<bool>() ? "oui" : "non") +
                      " code=" + (membre.at("a_un_code").get<bool>() ? "oui" : "non"));
        }
        QCOMPARE(lus, QStringList({"camille Camille parent admin=oui code=oui",
                                   "leo Léo enfant admin=non code=oui",
                                   "ines Inès enfant admin=non code=non"}));
    }

    void ouvrirEspaceRefuse_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addRow("code inconnu") << QByteArray(R"({"code_espace":"FAMILLE-DEM0"})") << 404;
        QTest::addRow("code numérique") << QByteArray(R"({"code_espace":42})") << 404;
        QTest::addRow("code blanc") << QByteArray(R"({"code_espace":"   "})") << 400;
        QTest::addRow("sans code") << QByteArray(R"({"se_souvenir":true})") << 400;
        QTest::addRow("pas du JSON") << QByteArray(R"({"code_espace":)") << 400;
        QTest::addRow("liste") << QByteArray(R"(["FAMILLE-DEMO"])") << 400;
    }
    void ouvrirEspaceRefuse()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        Navigateur navigateur(port());

        const auto reponse = navigateur.postBrut(chemins::espace, corps.toStdString());

        QCOMPARE(reponse.statut, statut);
        QVERIFY(!reponse.motif().trimmed().isEmpty());
        QVERIFY(reponse.cookies.empty());
    }

    void souvenir_data()
    {
        QTest::addColumn<bool>("souvenir");
        QTest::addColumn<QString>("maxAge");
        QTest::addColumn<QString>("expires");
        QTest::addRow("trente jours") << true << "2592000"
                                      << "2030-01-31T12:00:00Z";
        QTest::addRow("trente minutes") << false << "1800"
                                        << "2030-01-01T12:30:00Z";
    }
    void souvenir()
    {
        QFETCH(bool, souvenir);
        QFETCH(QString, maxAge);
        QFETCH(QString, expires);
        Navigateur navigateur(port());

        const auto ouverture = ouvrir(navigateur, "FAMILLE-DEMO", souvenir);
        QCOMPARE(ouverture.statut, 200);
        QCOMPARE(ouverture.corps.at("appareil_memorise").get<bool>(), souvenir);
        const auto cookieEspace = ouverture.cookie(nomCookieEspace);
        QVERIFY(cookieEspace);
        QVERIFY2(cookieEspace->ends_with("; Max-Age=" + maxAge.toStdString() + attributs),
                 cookieEspace->c_str());

        const auto connexion = connecter(navigateur, "camille", "2468");
        QCOMPARE(connexion.statut, 200);
        const auto cookieMembre = connexion.cookie(nomCookieMembre);
        QVERIFY(cookieMembre);
        QVERIFY2(cookieMembre->ends_with("; Expires=" + expires.toStdString() + attributs),
                 cookieMembre->c_str());
    }

    void souvenirAbsentOuNonBooleen_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addRow("absent") << QByteArray(R"({"code_espace":"FAMILLE-DEMO"})");
        QTest::addRow("texte") << QByteArray(
            R"({"code_espace":"FAMILLE-DEMO","se_souvenir":"oui"})");
    }
    void souvenirAbsentOuNonBooleen()
    {
        QFETCH(QByteArray, corps);
        Navigateur navigateur(port());
        const auto reponse = navigateur.postBrut(chemins::espace, corps.toStdString());
        QCOMPARE(reponse.statut, 200);
        QCOMPARE(reponse.corps.at("appareil_memorise").get<bool>(), false);
        QVERIFY(reponse.cookie(nomCookieEspace)->find("; Max-Age=1800;") != std::string::npos);
    }

    void finDeSession_data()
    {
        QTest::addColumn<bool>("souvenir");
        QTest::addColumn<int>("avance");
        QTest::addColumn<int>("statut");
        QTest::addRow("oublié, 29 min") << false << 29 * 60 << 200;
        QTest::addRow("oublié, 30 min") << false << 30 * 60 << 401;
        QTest::addRow("mémorisé, 31 min") << true << 31 * 60 << 200;
        QTest::addRow("mémorisé, 29 jours") << true << 29 * 86400 << 200;
        QTest::addRow("mémorisé, 30 jours") << true << 30 * 86400 << 401;
    }
    void finDeSession()
    {
        QFETCH(bool, souvenir);
        QFETCH(int, avance);
        QFETCH(int, statut);
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, "leo", "135790", souvenir).statut, 200);

        m_avance += avance;

        QCOMPARE(navigateur.get(chemins::etat).statut, statut);
        QCOMPARE(navigateur.post(chemins::typeCodeMembre, {{"membre_id", "leo"}}).statut, statut);
    }

    void longueurDuCode_data()
    {
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<int>("statut");
        QTest::addColumn<int>("longueur");
        QTest::addRow("Camille") << QByteArray(R"({"membre_id":"camille"})") << 200 << 4;
        QTest::addRow("Léo") << QByteArray(R"({"membre_id":"leo"})") << 200 << 6;
        QTest::addRow("Inès, sans code") << QByteArray(R"({"membre_id":"ines"})") << 409 << -1;
        QTest::addRow("autre espace") << QByteArray(R"({"membre_id":"nora"})") << 404 << -1;
        QTest::addRow("sans membre") << QByteArray("{}") << 400 << -1;
    }
    void longueurDuCode()
    {
        QFETCH(QByteArray, corps);
        QFETCH(int, statut);
        QFETCH(int, longueur);
        Navigateur navigateur(port());
        QCOMPARE(ouvrir(navigateur).statut, 200);

        const auto reponse = navigateur.postBrut(chemins::typeCodeMembre, corps.toStdString());

        QCOMPARE(reponse.statut, statut);
        if (longueur >= 0) {
            QCOMPARE(reponse.corps.at("longueur").get<int>(), longueur);
        } else {
            QVERIFY(!reponse.motif().isEmpty());
        }
    }

    void connexion_data()
    {
        QTest::addColumn<QString>("membre");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("motifContient");
        QTest::addRow("Camille") << "camille"
                                 << "2468" << 200 << "";
        QTest::addRow("Léo") << "leo"
                             << "135790" << 200 << "";
        QTest::addRow("code d’un autre") << "leo"
                                         << "2468" << 403 << "Encore 4 essais";
        QTest::addRow("code vide") << "camille"
                                   << "" << 403 << "incorrect";
        QTest::addRow("Inès") << "ines"
                              << "0000" << 409 << "Inès";
        QTest::addRow("membre d’un autre espace") << "nora"
                                                  << "2580" << 404 << "membre";
    }
    void connexion()
    {
        QFETCH(QString, membre);
        QFETCH(QString, code);
        QFETCH(int, statut);
        QFETCH(QString, motifContient);
        Navigateur navigateur(port());

        const auto reponse = entrer(navigateur, membre.toStdString(), code.toStdString());

        QCOMPARE(reponse.statut, statut);
        QVERIFY2(reponse.motif().contains(motifContient), qPrintable(reponse.motif()));
        QCOMPARE(reponse.cookie(nomCookieMembre).has_value(), statut == 200);
        const auto etat = navigateur.get(chemins::etat);
        QCOMPARE(etat.statut, statut == 200 ? 200 : 401);
        if (statut == 200) {
            QCOMPARE(qs(etat.corps.at("profil").at("id").get<std::string>()), membre);
        }
    }

    void verrouillageApresCinqErreurs()
    {
        Navigateur navigateur(port());
        QCOMPARE(ouvrir(navigateur).statut, 200);
        for (int essai = 1; essai <= 4; ++essai) {
            const auto reponse = connecter(navigateur, "leo", "000000");
            QCOMPARE(reponse.statut, 403);
            QVERIFY2(reponse.motif().contains(QString::number(5 - essai)),
                     qPrintable(reponse.motif()));
        }
        const auto cinquieme = connecter(navigateur, "leo", "000000");
        QCOMPARE(cinquieme.statut, 429);
        QVERIFY(cinquieme.motif().contains("5 minutes"));
        const auto attente = cinquieme.entetes.find("Retry-After");
        QVERIFY(attente != cinquieme.entetes.end());
        QCOMPARE(qs(attente->second), "300");

        // The right code does not get through a lock, nor does a fresh espace session.
        QCOMPARE(connecter(navigateur, "leo", "135790").statut, 429);
        Navigateur autre(port());
        QCOMPARE(entrer(autre, "leo", "135790").statut, 429);
        // Other members are not locked.
        QCOMPARE(connecter(navigateur, "camille", "2468").statut, 200);

        m_avance += 4 * 60 + 59;
        const auto encore = connecter(navigateur, "leo", "135790");
        QCOMPARE(encore.statut, 429);
        QVERIFY2(encore.motif().contains("1 minute."), qPrintable(encore.motif()));

        m_avance += 1;
        QCOMPARE(connecter(navigateur, "leo", "000000").statut, 403); // the count starts again
        QCOMPARE(connecter(navigateur, "leo", "135790").statut, 200);
    }

    void codeJusteRemetLeCompteAZero()
    {
        Navigateur navigateur(port());
        QCOMPARE(ouvrir(navigateur).statut, 200);
        for (int essai = 0; essai < 4; ++essai) {
            QCOMPARE(connecter(navigateur, "camille", "1111").statut, 403);
        }
        QCOMPARE(connecter(navigateur, "camille", "2468").statut, 200);
        for (int essai = 0; essai < 4; ++essai) {
            QCOMPARE(connecter(navigateur, "camille", "1111").statut, 403);
        }
    }

    void nonConnecte_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<bool>("parPost");
        QTest::addColumn<QString>("cookies");
        const QList<std::pair<QString, bool>> routes = {{chemins::etat, false},
                                                        {chemins::marche, false},
                                                        {chemins::carte, false},
                                                        {chemins::typeCodeMembre, true},
                                                        {chemins::connexionMembre, true}};
        for (const auto &[chemin, parPost] : routes) {
            QTest::addRow("%s sans cookie", qPrintable(chemin)) << chemin << parPost << "aucun";
            QTest::addRow("%s jeton inventé", qPrintable(chemin)) << chemin << parPost << "inventé";
            if (!parPost) {
                QTest::addRow("%s espace seul", qPrintable(chemin))
                    << chemin << parPost << "espace";
            }
        }
    }
    void nonConnecte()
    {
        QFETCH(QString, chemin);
        QFETCH(bool, parPost);
        QFETCH(QString, cookies);
        Navigateur navigateur(port());
        if (cookies == "espace") {
            QCOMPARE(ouvrir(navigateur).statut, 200);
        } else if (cookies == "inventé") {
            navigateur.cookies = {{nomCookieEspace, "0123456789abcdef"},
                                  {nomCookieMembre, "0123456789abcdef"}};
        }

        const auto reponse =
            parPost ? navigateur.post(chemin.toStdString(),
                                      {{"membre_id", "camille"}, {"code_personnel", "2468"}})
                    : navigateur.get(chemin.toStdString());

        QCOMPARE(reponse.statut, 401);
        QVERIFY(!reponse.motif().isEmpty());
    }

    void etat_data()
    {
        QTest::addColumn<QString>("membre");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prenom");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("droits"); // administrateur, bancaires, mineur, photo
        QTest::addColumn<QString>("offre");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<double>>("chiffres");
        // capitaux, capital_depart, du_jour, performance_relative, liquidites, valeur_positions,
        // capital_max, frais_payes, impots_payes
        QTest::addRow("Camille") << "camille"
                                 << "2468"
                                 << "Camille" << 41 << "1101"
                                 << "Famille Premium"
                                 << "parent"
                                 << QList<double>{12480.35, 10000,   0.0124, 0.248035, 4718.30,
                                                  7762.05,  1000000, 38.50,  112.74};
        QTest::addRow("Léo") << "leo"
                             << "135790"
                             << "Léo" << 12 << "0010"
                             << ""
                             << "enfant"
                             << QList<double>{1075.25, 1000,    -0.0087, 0.07525, 498.35,
                                              576.90,  1000000, 4.20,    0};
    }
    void etat()
    {
        QFETCH(QString, membre);
        QFETCH(QString, code);
        QFETCH(QString, prenom);
        QFETCH(int, age);
        QFETCH(QString, droits);
        QFETCH(QString, offre);
        QFETCH(QString, role);
        QFETCH(QList<double>, chiffres);
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, membre.toStdString(), code.toStdString()).statut, 200);

        const auto reponse = navigateur.get(chemins::etat);

        QCOMPARE(reponse.statut, 200);
        const Json &profil = reponse.corps.at("profil");
        QCOMPARE(qs(profil.at("id").get<std::string>()), membre);
        QCOMPARE(qs(profil.at("prenom").get<std::string>()), prenom);
        QCOMPARE(profil.at("age").get<int>(), age);
        QCOMPARE(qs(profil.at("devise_affichage").get<std::string>()), "EUR");

        const Json &pouvoirs = reponse.corps.at("pouvoirs");
        QString lus;
        for (const char *cle :
             {"administrateur", "pouvoirs_bancaires", "mineur", "photo_reelle_autorisee"}) {
            lus += pouvoirs.at(cle).get<bool>() ? '1' : '0';
        }
        QCOMPARE(lus, droits);
        QCOMPARE(pouvoirs.at("offre").is_null() ? QString()
                                                : qs(pouvoirs.at("offre").get<std::string>()),
                 offre);
        QCOMPARE(qs(pouvoirs.at("role").get<std::string>()), role);

        const Json &bord = reponse.corps.at("bord");
        QList<double> lusChiffres;
        for (const char *cle :
             {"capitaux", "capital_depart", "du_jour", "performance_relative", "liquidites",
              "valeur_positions", "capital_max", "frais_payes", "impots_payes"}) {
            lusChiffres << bord.at(cle).get<double>();
        }
        QCOMPARE(lusChiffres, chiffres);
    }

    // The dashboard must agree with itself and with the market: positions valued at market
    // prices, their sum the positions' value, cash plus positions the capital.
    void bordCoherentAvecLeMarche_data()
    {
        QTest::addColumn<QString>("membre");
        QTest::addColumn<QString>("code");
        QTest::addRow("Camille") << "camille"
                                 << "2468";
        QTest::addRow("Léo") << "leo"
                             << "135790";
    }
    void bordCoherentAvecLeMarche()
    {
        QFETCH(QString, membre);
        QFETCH(QString, code);
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, membre.toStdString(), code.toStdString()).statut, 200);
        const Json bord = navigateur.get(chemins::etat).corps.at("bord");
        const auto marche = navigateur.get(chemins::marche);
        QCOMPARE(marche.statut, 200);
        std::map<std::string, double> prix;
        for (const auto &instrument : marche.corps.at("instruments")) {
            prix[instrument.at("symbole").get<std::string>()] = instrument.at("prix").get<double>();
        }

        const Json &positions = bord.at("positions");
        QVERIFY(positions.size() >= 3);
        bool fractionnaire = false;
        bool perte = false;
        for (const auto &position : positions) {
            const double quantite = position.at("quantite").get<double>();
            const std::string symbole = position.at("symbole").get<std::string>();
            QVERIFY2(prix.contains(symbole), symbole.c_str());
            QVERIFY(!position.at("nom").get<std::string>().empty());
            QCOMPARE(position.at("valeur").get<double>(),
                     std::round(quantite * prix[symbole] * 100) / 100);
            fractionnaire = fractionnaire || quantite != std::floor(quantite);
            perte = perte || position.value("plus_value_latente", 0.0) < 0;
        }
        QVERIFY(fractionnaire);
        QVERIFY(perte);
        QVERIFY(std::abs(somme(positions, "valeur") - bord.at("valeur_positions").get<double>()) <
                0.005);
        QVERIFY(std::abs(bord.at("liquidites").get<double>() +
                         bord.at("valeur_positions").get<double>() -
                         bord.at("capitaux").get<double>()) < 0.005);
        const double depart = bord.at("capital_depart").get<double>();
        QVERIFY(std::abs((bord.at("capitaux").get<double>() - depart) / depart -
                         bord.at("performance_relative").get<double>()) < 1e-6);
    }

    void marche()
    {
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, "leo", "135790").statut, 200);

        const auto reponse = navigateur.get(chemins::marche);

        QCOMPARE(reponse.statut, 200);
        const Json &instruments = reponse.corps.at("instruments");
        QVERIFY(instruments.size() >= 12);
        std::set<std::string> symboles;
        std::map<std::string, std::string> noms;
        int sansVariation = 0, sansSecteur = 0, negatifs = 0, nuls = 0, prixDecimaux = 0;
        for (const auto &instrument : instruments) {
            symboles.insert(instrument.at("symbole").get<std::string>());
            noms[instrument.at("symbole").get<std::string>()] =
                instrument.at("nom").get<std::string>();
            QVERIFY(!instrument.at("nom").get<std::string>().empty());
            const double prix = instrument.at("prix").get<double>();
            QVERIFY(prix > 0);
            prixDecimaux += prix != std::floor(prix);
            sansSecteur += !instrument.contains("secteur");
            if (!instrument.contains("variation")) {
                ++sansVariation;
            } else {
                negatifs += instrument.at("variation").get<double>() < 0;
                nuls += instrument.at("variation").get<double>() == 0;
            }
        }
        QCOMPARE(symboles.size(), instruments.size());
        QCOMPARE(qs(noms["FORG"]), "Forges de l’Ouest");
        QVERIFY(sansVariation >= 1);
        QVERIFY(sansSecteur >= 1);
        QVERIFY(negatifs >= 1);
        QVERIFY(nuls >= 1);
        QVERIFY(static_cast<std::size_t>(prixDecimaux) >= instruments.size() / 2);
    }

    void marcheGenere_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addRow("vide") << 0;
        QTest::addRow("un") << 1;
        QTest::addRow("cinq cents") << 500;
    }
    void marcheGenere()
    {
        QFETCH(int, nombre);
        demarrer(PolitiqueMiseAJour::aucune, std::size_t(nombre));
        if (QTest::currentTestFailed()) {
            return;
        }
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, "camille", "2468").statut, 200);

        const auto reponse = navigateur.get(chemins::marche);

        QCOMPARE(reponse.statut, 200);
        const Json &instruments = reponse.corps.at("instruments");
        QCOMPARE(int(instruments.size()), nombre);
        std::set<std::string> symboles;
        for (const auto &instrument : instruments) {
            symboles.insert(instrument.at("symbole").get<std::string>());
            QVERIFY(instrument.at("prix").get<double>() > 0);
        }
        QCOMPARE(int(symboles.size()), nombre);
        // The dashboard keeps the demo prices whatever the market served.
        QCOMPARE(navigateur.get(chemins::etat).corps.at("bord").at("capitaux").get<double>(),
                 12480.35);
    }

    void marcheVariantes_data()
    {
        QTest::addColumn<int>("variantes");
        QTest::addColumn<int>("instruments"); // 0: the demo market
        QTest::addRow("une seule, marché de démonstration") << 1 << 0;
        QTest::addRow("trois, marché de démonstration") << 3 << 0;
        QTest::addRow("trois, marché généré") << 3 << 200;
    }
    // Successive answers cycle through the price sets, each a cent above the previous one, the
    // instruments themselves unchanged; with one set every answer is the same.
    void marcheVariantes()
    {
        QFETCH(int, variantes);
        QFETCH(int, instruments);
        demarrer(PolitiqueMiseAJour::aucune,
                 instruments > 0 ? std::optional<std::size_t>(instruments) : std::nullopt,
                 std::size_t(variantes));
        if (QTest::currentTestFailed()) {
            return;
        }
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, "camille", "2468").statut, 200);

        std::vector<Json> reponses;
        for (int i = 0; i <= variantes; ++i) {
            const auto reponse = navigateur.get(chemins::marche);
            QCOMPARE(reponse.statut, 200);
            reponses.push_back(reponse.corps.at("instruments"));
        }
        // Back to the first set after the last.
        QCOMPARE(reponses.back(), reponses.front());
        for (int v = 1; v < variantes; ++v) {
            const Json &avant = reponses[std::size_t(v - 1)];
            const Json &apres = reponses[std::size_t(v)];
            QCOMPARE(apres.size(), avant.size());
            QVERIFY(apres.size() >= 12);
            for (std::size_t i = 0; i < avant.size(); ++i) {
                QCOMPARE(apres[i].at("symbole"), avant[i].at("symbole"));
                QCOMPARE(apres[i].value("variation", Json()), avant[i].value("variation", Json()));
                QVERIFY(std::abs(apres[i].at("prix").get<double>() -
                                 avant[i].at("prix").get<double>() - 0.01) < 1e-9);
            }
        }
    }

    void carte_data()
    {
        QTest::addColumn<QString>("membre");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("titulaire");
        QTest::addColumn<double>("plafond");
        QTest::addColumn<double>("depense");
        QTest::addColumn<QString>("etat");
        QTest::addColumn<bool>("gelee");
        QTest::addRow("Camille") << "camille"
                                 << "2468"
                                 << "•••• •••• •••• 4821"
                                 << "Camille Martin" << 1500.0 << 642.18 << "active" << false;
        QTest::addRow("Léo, gelée") << "leo"
                                    << "135790"
                                    << "•••• •••• •••• 7305"
                                    << "Léo Martin" << 50.0 << 12.40 << "gelee" << true;
    }
    void carte()
    {
        QFETCH(QString, membre);
        QFETCH(QString, code);
        QFETCH(QString, numero);
        QFETCH(QString, titulaire);
        QFETCH(double, plafond);
        QFETCH(double, depense);
        QFETCH(QString, etat);
        QFETCH(bool, gelee);
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, membre.toStdString(), code.toStdString()).statut, 200);

        const auto reponse = navigateur.get(chemins::carte);

        QCOMPARE(reponse.statut, 200);
        const Json &carte = reponse.corps.at("carte");
        QCOMPARE(qs(carte.at("numero_masque").get<std::string>()), numero);
        QCOMPARE(qs(carte.at("titulaire").get<std::string>()), titulaire);
        QCOMPARE(carte.at("plafond").get<double>(), plafond);
        QCOMPARE(carte.at("depense").get<double>(), depense);
        QCOMPARE(qs(carte.at("etat").get<std::string>()), etat);
        QCOMPARE(carte.at("geler").get<bool>(), gelee);
    }

    void deconnexion()
    {
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, "camille", "2468", true).statut, 200);
        const auto anciens = navigateur.cookies;

        const auto reponse = navigateur.post(chemins::deconnexion);

        QCOMPARE(reponse.statut, 200);
        for (const char *nom : {nomCookieEspace, nomCookieMembre}) {
            QCOMPARE(qs(reponse.cookie(nom).value_or("")),
                     qs(std::string(nom) + "=; Max-Age=0" + attributs));
        }
        QVERIFY(navigateur.cookies.empty());
        // Cookies kept by a careless client no longer open anything.
        navigateur.cookies = anciens;
        QCOMPARE(navigateur.get(chemins::etat).statut, 401);
        QCOMPARE(navigateur.post(chemins::typeCodeMembre, {{"membre_id", "camille"}}).statut, 401);
    }

    void deconnexionSansSession()
    {
        Navigateur navigateur(port());
        const auto reponse = navigateur.post(chemins::deconnexion);
        QCOMPARE(reponse.statut, 200);
        QCOMPARE(int(reponse.cookies.size()), 2);
    }

    void reouvrirFermeLaSessionPrecedente()
    {
        Navigateur navigateur(port());
        QCOMPARE(entrer(navigateur, "camille", "2468").statut, 200);
        const auto anciens = navigateur.cookies;

        const auto reponse = ouvrir(navigateur);

        QCOMPARE(reponse.statut, 200);
        QVERIFY(reponse.cookie(nomCookieMembre)->starts_with(std::string(nomCookieMembre) + "=;"));
        navigateur.cookies = anciens;
        QCOMPARE(navigateur.get(chemins::etat).statut, 401);
    }

    void adresseOuMethodeInconnue_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<bool>("parPost");
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("motifContient");
        QTest::addRow("chemin inconnu")
            << "/api/portefeuille" << false << 404 << "/api/portefeuille";
        QTest::addRow("racine") << "/" << false << 404 << "Adresse inconnue";
        QTest::addRow("POST inconnu") << "/api/ordres" << true << 404 << "/api/ordres";
        QTest::addRow("GET d’un POST") << chemins::espace << false << 405 << "POST";
        QTest::addRow("POST d’un GET") << chemins::version << true << 405 << "GET";
    }
    void adresseOuMethodeInconnue()
    {
        QFETCH(QString, chemin);
        QFETCH(bool, parPost);
        QFETCH(int, statut);
        QFETCH(QString, motifContient);
        Navigateur navigateur(port());

        const auto reponse =
            parPost ? navigateur.post(chemin.toStdString()) : navigateur.get(chemin.toStdString());

        QCOMPARE(reponse.statut, statut);
        QVERIFY2(reponse.motif().contains(motifContient), qPrintable(reponse.motif()));
    }

    // Sessions opened together from several threads stay apart.
    void sessionsSimultanees()
    {
        constexpr int fils = 6;
        std::vector<std::thread> travailleurs;
        std::vector<std::string> prenoms(fils);
        for (int i = 0; i < fils; ++i) {
            travailleurs.emplace_back([this, i, &prenoms] {
                Navigateur navigateur(port());
                const bool parent = i % 2 == 0;
                for (int tour = 0; tour < 5; ++tour) {
                    if (entrer(navigateur, parent ? "camille" : "leo", parent ? "2468" : "135790")
                            .statut != 200) {
                        return;
                    }
                    const auto etat = navigateur.get(chemins::etat);
                    if (etat.statut != 200) {
                        return;
                    }
                    prenoms[i] = etat.corps.at("profil").at("prenom").get<std::string>();
                }
            });
        }
        for (auto &travailleur : travailleurs) {
            travailleur.join();
        }
        for (int i = 0; i < fils; ++i) {
            QCOMPARE(qs(prenoms[i]), i % 2 == 0 ? QString("Camille") : QString("Léo"));
        }
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valide");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("politique");
        QTest::addColumn<int>("instruments"); // -1: demo market
        QTest::addColumn<bool>("aide");
        const int aucune = int(PolitiqueMiseAJour::aucune);
        QTest::addRow("défauts") << QStringList() << true << 8443 << aucune << -1 << false;
        QTest::addRow("port") << QStringList{"--port", "9443"} << true << 9443 << aucune << -1
                              << false;
        QTest::addRow("port collé")
            << QStringList{"--port=0"} << true << 0 << aucune << -1 << false;
        QTest::addRow("proposée") << QStringList{"--mise-a-jour", "proposee"} << true << 8443
                                  << int(PolitiqueMiseAJour::proposee) << -1 << false;
        QTest::addRow("imposée et marché")
            << QStringList{"--mise-a-jour", "imposee", "--instruments", "2000"} << true << 8443
            << int(PolitiqueMiseAJour::imposee) << 2000 << false;
        QTest::addRow("aide") << QStringList{"--help"} << true << 8443 << aucune << -1 << true;
        QTest::addRow("port non numérique")
            << QStringList{"--port", "huit"} << false << 0 << 0 << 0 << false;
        QTest::addRow("port trop grand")
            << QStringList{"--port", "70000"} << false << 0 << 0 << 0 << false;
        QTest::addRow("port sans valeur") << QStringList{"--port"} << false << 0 << 0 << 0 << false;
        QTest::addRow("politique inconnue")
            << QStringList{"--mise-a-jour", "forcee"} << false << 0 << 0 << 0 << false;
        QTest::addRow("instruments négatifs")
            << QStringList{"--instruments", "-1"} << false << 0 << 0 << 0 << false;
        QTest::addRow("option inconnue")
            << QStringList{"--verbeux"} << false << 0 << 0 << 0 << false;
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valide);
        QFETCH(int, port);
        QFETCH(int, politique);
        QFETCH(int, instruments);
        QFETCH(bool, aide);
        std::vector<std::string> liste;
        for (const auto &argument : arguments) {
            liste.push_back(argument.toStdString());
        }

        const auto lecture = lireOptions(liste, OptionsServeur{});

        QCOMPARE(lecture.options.has_value(), valide);
        if (!valide) {
            QVERIFY(!lecture.erreur.empty());
            return;
        }
        QCOMPARE(lecture.options->port, port);
        QCOMPARE(int(lecture.options->miseAJour), politique);
        QCOMPARE(lecture.options->instruments ? int(*lecture.options->instruments) : -1,
                 instruments);
        QCOMPARE(lecture.options->aide, aide);
    }
};

QTEST_GUILESS_MAIN(TstServeurDemo)
#include "tst_serveur_demo.moc"
