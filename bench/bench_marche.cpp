// How the market scales with its size. Each goal is one line,
//   ratio <name> <median> (<min>–<max>) goal <g>
// measured side by side in this run, A then B, over ORVALUNE_BANC_TOURS rounds (7 by default):
//  - lecture_marche_<n>: the client's reading of an n-instrument answer (bytes to instruments,
//    then the list model refreshed in place, every price changed, the previous list freed)
//    against a bare ordered_json::parse of the same bytes (its tree freed outside the clock);
//  - blocage_ui_100k and blocage_ui_cpu_100k: with the demo server serving 100,000 instruments
//    and the market tab on screen, the longest stall of the UI thread during a refresh, against
//    the 16 ms frame budget: the lateness of a 16 ms timer, and the UI thread's own CPU time
//    between two of its ticks (what other processes of a busy machine cannot inflate);
//  - memoire_espace_10k: resident memory of a process showing the connected espace with a
//    10,000-instrument market, one second after the tab is drawn, against the bare Qt Quick
//    window of this tree (bench_fenetre_nue) measured the same way; without it, the absolute
//    figure only;
//  - defilement_p95_10k and defilement_pire_10k: scrolling the 10,000 rows from top to bottom
//    half a screen at a time (ORVALUNE_BANC_DEFILEMENTS rounds, 3 by default), the 95th
//    percentile of a step's time against the 16 ms budget and the slowest step against 50 ms.
// Lines without "ratio" give the absolute figures behind them and what the tab holds.
//
//   bench_marche [lecture] [blocage] [defilement] [memoire]   everything above, or these parts
//   bench_marche --memoire-espace <port> <n>       (internal) one memory measurement

#include "application_orvalune.h"
#include "etat_espace_connecte.h"
#include "marche.h"
#include "modele_instruments.h"
#include "ouverture.h"
#include "serveur_demo_en_cours.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules_qml.h"

using namespace orvalune;

namespace {

constexpr double budgetImage = 16.0;

int nombreDepuisEnvironnement(const char *variable, int parDefaut)
{
    bool lu = false;
    const int nombre = qEnvironmentVariableIntValue(variable, &lu);
    return lu && nombre > 0 ? nombre : parDefaut;
}

int tours()
{
    return nombreDepuisEnvironnement("ORVALUNE_BANC_TOURS", 7);
}

struct Serie
{
    std::vector<double> valeurs;

    [[nodiscard]] double mediane() const
    {
        std::vector<double> triees = valeurs;
        std::sort(triees.begin(), triees.end());
        const std::size_t n = triees.size();
        return n % 2 ? triees[n / 2] : (triees[n / 2 - 1] + triees[n / 2]) / 2;
    }
    [[nodiscard]] double min() const { return *std::min_element(valeurs.begin(), valeurs.end()); }
    [[nodiscard]] double max() const { return *std::max_element(valeurs.begin(), valeurs.end()); }
};

void imprimerRatio(const std::string &nom, const Serie &ratios, double but)
{
    std::printf("ratio %s %.2f (%.2f–%.2f) goal %.2f\n", nom.c_str(), ratios.mediane(),
                ratios.min(), ratios.max(), but);
    std::fflush(stdout);
}

void imprimer(const std::string &nom, const Serie &serie, const char *unite)
{
    std::printf("  %s %.1f %s (%.1f–%.1f)\n", nom.c_str(), serie.mediane(), unite, serie.min(),
                serie.max());
    std::fflush(stdout);
}

// Resident memory in MiB, from /proc (Linux); -1 elsewhere.
double memoireResidente()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double tempsCpuDuFil()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The demo server's shape of answer (symbol, name, sector, price, variation); `serie` moves
// every price, so that two series of the same size are a refresh where every row changed.
QByteArray reponseMarche(int nombre, int serie)
{
    std::string texte = R"({"instruments":[)";
    texte.reserve(static_cast<std::size_t>(nombre) * 100);
    for (int i = 1; i <= nombre; ++i) {
        const std::string numero = std::to_string(i);
        texte += R"({"symbole":"G)" + std::string(numero.size() < 5 ? 5 - numero.size() : 0, '0') +
                 numero + R"(","nom":"Horizon Numérique )" + numero + '"';
        if (i % 11 != 0)
            texte += R"(,"secteur":"Technologie")";
        char prix[64];
        std::snprintf(prix, sizeof prix, R"(,"prix":%.2f)",
                      1.0 + (i * 37 % 500000) / 100.0 + serie);
        texte += prix;
        if (i % 7 != 0) {
            char variation[64];
            std::snprintf(variation, sizeof variation, R"(,"variation":%.2f)",
                          ((i * 13 + serie) % 1601 - 800) / 100.0);
            texte += variation;
        }
        texte += i < nombre ? "}," : "}";
    }
    texte += "]}";
    return QByteArray::fromStdString(texte);
}

void mesurerLecture(int nombre, const std::string &suffixe)
{
    const QByteArray corps[2] = {reponseMarche(nombre, 0), reponseMarche(nombre, 1)};
    ModeleInstruments modele;
    // The first load and the parser's first run, out of the series.
    modele.remplacer(lireMarche(corps[1]).valeur.value());
    const Json premier = Json::parse(corps[1].begin(), corps[1].end());

    Serie client;
    Serie arbre;
    Serie ratios;
    for (int tour = 0; tour < tours(); ++tour) {
        const QByteArray &texte = corps[tour % 2];
        QElapsedTimer chrono;
        chrono.start();
        CorpsLu<QList<Instrument>> lu = lireMarche(texte);
        modele.remplacer(std::move(lu.valeur.value()));
        const double dureeClient = static_cast<double>(chrono.nsecsElapsed()) / 1e6;

        double dureeArbre = 0;
        {
            chrono.restart();
            const Json valeur = Json::parse(texte.begin(), texte.end());
            dureeArbre = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        }
        client.valeurs.push_back(dureeClient);
        arbre.valeurs.push_back(dureeArbre);
        ratios.valeurs.push_back(dureeClient / dureeArbre);
    }
    std::printf("lecture de %d instruments (%.0f Kio) :\n", modele.rowCount(),
                static_cast<double>(corps[0].size()) / 1024.0);
    imprimer("client (lecture + modèle)", client, "ms");
    imprimer("ordered_json::parse seul", arbre, "ms");
    imprimerRatio("lecture_marche_" + suffixe, ratios, 1.0);
}

int lignesCreees(QQuickItem *liste)
{
    int nombre = 0;
    const auto *contenu = liste->property("contentItem").value<QQuickItem *>();
    for (const QQuickItem *enfant : contenu->childItems())
        nombre += enfant->metaObject()->indexOfProperty("sens") >= 0 ? 1 : 0;
    return nombre;
}

bool attendreImage(QQuickWindow *fenetre)
{
    int images = 0;
    const auto connexion =
        QObject::connect(fenetre, &QQuickWindow::frameSwapped, [&images] { ++images; });
    fenetre->update();
    const bool dessinee = QTest::qWaitFor([&images] { return images > 0; }, 2000);
    QObject::disconnect(connexion);
    return dessinee;
}

// A member signed in on the demo server, and the connected espace in a phone-sized window on
// its market tab, loaded and drawn.
class EspaceOuvert
{
public:
    explicit EspaceOuvert(int port)
    {
        ConfigurationClient configuration;
        configuration.adresseBase = QStringLiteral("https://localhost:%1").arg(port);
        configuration.autoritesSupplementaires =
            QSslCertificate::fromPath(QString::fromUtf8(SERVEUR_DEMO_CA));
        configuration.dossierDonnees = m_donnees.path();
        m_client = std::make_unique<ClientOrvalune>(configuration);
        m_ouverture = std::make_unique<Ouverture>(m_client.get());
        QCoro::waitFor(m_ouverture->ouvrirAvecCodeEspace(QStringLiteral("FAMILLE-DEMO"), false,
                                                         QStringLiteral("familial")));
        const QList<Membre> membres = m_ouverture->etat()->membres();
        if (!membres.isEmpty())
            QCoro::waitFor(m_ouverture->choisirMembre(membres.constFirst()));
        QCoro::waitFor(m_ouverture->validerCodePersonnel(QStringLiteral("2468")));
        if (m_ouverture->etat()->etape() != EtapeOuverture::Ouvert) {
            std::fprintf(stderr, "ouverture impossible\n");
            return;
        }

        m_moteur.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent composant(&m_moteur);
        composant.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Controls.Material
            import Orvalune.EcranEspace
            ApplicationWindow {
                id: fenetre
                required property var ouverture
                width: 360; height: 740; visible: true
                Material.theme: Material.Dark
                EspaceConnecte { objectName: "espace"; anchors.fill: parent; ouverture: fenetre.ouverture }
            })",
                          QUrl());
        QElapsedTimer chrono;
        chrono.start();
        m_racine.reset(composant.createWithInitialProperties(
            {{QStringLiteral("ouverture"),
              QVariant::fromValue(static_cast<QObject *>(m_ouverture.get()))}}));
        fenetre = qobject_cast<QQuickWindow *>(m_racine.get());
        if (!fenetre) {
            std::fprintf(stderr, "%s\n", qPrintable(composant.errorString()));
            return;
        }
        etat = fenetre->findChild<EtatEspaceConnecte *>(QStringLiteral("etatEspace"));
        if (!QTest::qWaitFor([this] { return !etat->chargement(); }, 120000)) {
            std::fprintf(stderr, "le chargement ne s’est pas terminé\n");
            fenetre = nullptr;
            return;
        }
        etat->setOnglet(1);
        attendreImage(fenetre);
        dureeOuverture = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        liste = fenetre->findChild<QQuickItem *>(QStringLiteral("listeInstruments"));
    }

    [[nodiscard]] bool pret() const { return fenetre && etat && liste; }

    QQuickWindow *fenetre = nullptr;
    EtatEspaceConnecte *etat = nullptr;
    QQuickItem *liste = nullptr;
    double dureeOuverture = 0;

private:
    QTemporaryDir m_donnees;
    std::unique_ptr<ClientOrvalune> m_client;
    std::unique_ptr<Ouverture> m_ouverture;
    QQmlEngine m_moteur;
    std::unique_ptr<QObject> m_racine;
};

struct Blocage
{
    double retard = 0;
    double cpu = 0;
    // From the refresh's start to its end.
    double duree = 0;
};

// The longest stall of the UI thread while the espace reloads: a 16 ms timer's lateness, and the
// UI thread's CPU time between two ticks.
Blocage mesurerBlocage(EspaceOuvert &espace)
{
    Blocage pire;
    QTimer horloge;
    horloge.setTimerType(Qt::PreciseTimer);
    horloge.setInterval(static_cast<int>(budgetImage));
    QElapsedTimer chrono;
    double dernier = 0;
    double dernierCpu = 0;
    bool mesure = false;
    QObject::connect(&horloge, &QTimer::timeout, [&] {
        const double maintenant = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        const double cpu = tempsCpuDuFil();
        if (mesure) {
            pire.retard = std::max(pire.retard, maintenant - dernier - budgetImage);
            pire.cpu = std::max(pire.cpu, cpu - dernierCpu);
        }
        dernier = maintenant;
        dernierCpu = cpu;
    });
    chrono.start();
    horloge.start();
    QTest::qWait(100);
    mesure = true;
    int fini = -1;
    const auto connexion = QObject::connect(espace.etat, &EtatEspaceConnecte::chargementFini,
                                            [&fini](int numero) { fini = numero; });
    QElapsedTimer actualisation;
    actualisation.start();
    const int numero = espace.etat->actualiser();
    const bool chargement = QTest::qWaitFor([&] { return fini == numero; }, 120000);
    pire.duree = static_cast<double>(actualisation.nsecsElapsed()) / 1e6;
    QObject::disconnect(connexion);
    if (!chargement)
        std::fprintf(stderr, "le rechargement ne s’est pas terminé\n");
    // What the end of the load set off (the view's update, a frame) falls before these ticks.
    attendreImage(espace.fenetre);
    QTest::qWait(50);
    return pire;
}

void mesurerBlocages(int nombre, const std::string &suffixe)
{
    demo::ConfigurationDemo configurationDemo;
    configurationDemo.instruments = static_cast<std::size_t>(nombre);
    const demo::ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE,
                                           configurationDemo);
    EspaceOuvert espace(serveur.port());
    if (!espace.pret())
        return;
    std::printf("onglet du marché : %d instruments, chargés et affichés en %.0f ms\n",
                espace.liste->property("count").toInt(), espace.dureeOuverture);
    Serie retards;
    Serie cpus;
    Serie durees;
    for (int tour = 0; tour < tours(); ++tour) {
        const Blocage blocage = mesurerBlocage(espace);
        retards.valeurs.push_back(blocage.retard / budgetImage);
        cpus.valeurs.push_back(blocage.cpu / budgetImage);
        durees.valeurs.push_back(blocage.duree);
    }
    imprimer("actualisation (requêtes, lecture, modèle)", durees, "ms");
    imprimerRatio("blocage_ui_" + suffixe, retards, 0.5);
    imprimerRatio("blocage_ui_cpu_" + suffixe, cpus, 0.5);
}

// The child's side: prints "memoire <KiB>" one second after the market tab is drawn.
int mesurerMemoireEspace(int port)
{
    EspaceOuvert espace(port);
    if (!espace.pret())
        return EXIT_FAILURE;
    QTest::qWait(1000);
    std::printf("memoire %.0f\n", memoireResidente() * 1024.0);
    return EXIT_SUCCESS;
}

std::optional<double> memoireDUnProcessus(const QString &programme, const QStringList &arguments)
{
    QProcess processus;
    processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processus.start(programme, arguments);
    if (!processus.waitForFinished(120000) || processus.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray &ligne : processus.readAllStandardOutput().split('\n')) {
        if (ligne.startsWith("memoire "))
            return ligne.mid(8).trimmed().toDouble() / 1024.0;
    }
    return std::nullopt;
}

void mesurerMemoire(int nombre, const std::string &suffixe)
{
    demo::ConfigurationDemo configurationDemo;
    configurationDemo.instruments = static_cast<std::size_t>(nombre);
    const demo::ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE,
                                           configurationDemo);
    const QString fenetreNue =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_fenetre_nue");
    const bool reference = QFile::exists(fenetreNue);
    Serie espace;
    Serie nue;
    Serie ratios;
    for (int tour = 0; tour < tours(); ++tour) {
        const auto client = memoireDUnProcessus(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--memoire-espace"), QString::number(serveur.port())});
        if (!client) {
            std::fprintf(stderr, "mesure de la mémoire de l’espace impossible\n");
            return;
        }
        espace.valeurs.push_back(*client);
        if (!reference)
            continue;
        const auto base = memoireDUnProcessus(fenetreNue, {});
        if (!base) {
            std::fprintf(stderr, "mesure de la mémoire de la fenêtre nue impossible\n");
            return;
        }
        nue.valeurs.push_back(*base);
        ratios.valeurs.push_back(*client / *base);
    }
    imprimer("mémoire de l’espace, marché de " + std::to_string(nombre) + " instruments", espace,
             "Mio");
    if (!reference) {
        std::printf("  (pas de fenêtre nue dans cette construction : pas de ratio)\n");
        return;
    }
    imprimer("mémoire de la fenêtre nue", nue, "Mio");
    imprimerRatio("memoire_espace_" + suffixe, ratios, 1.30);
}

void mesurerDefilement(int nombre, const std::string &suffixe)
{
    demo::ConfigurationDemo configurationDemo;
    configurationDemo.instruments = static_cast<std::size_t>(nombre);
    const demo::ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE,
                                           configurationDemo);
    const double memoireAvant = memoireResidente();
    EspaceOuvert espace(serveur.port());
    if (!espace.pret())
        return;
    QQuickItem *liste = espace.liste;
    std::printf("onglet du marché : %d instruments, chargés et affichés en %.0f ms ; "
                "%d lignes créées ; mémoire %.1f → %.1f Mio\n",
                liste->property("count").toInt(), espace.dureeOuverture, lignesCreees(liste),
                memoireAvant, memoireResidente());

    Serie p95;
    Serie pires;
    const int defilements = nombreDepuisEnvironnement("ORVALUNE_BANC_DEFILEMENTS", 3);
    for (int tour = 0; tour < defilements; ++tour) {
        liste->setProperty("contentY", liste->property("originY").toDouble() -
                                           liste->property("topMargin").toDouble());
        attendreImage(espace.fenetre);
        const double pas = liste->height() / 2;
        std::vector<double> etapes;
        int lignesMax = 0;
        QElapsedTimer defilement;
        defilement.start();
        for (;;) {
            const double fin = liste->property("contentHeight").toDouble() - liste->height() +
                               liste->property("originY").toDouble();
            const double y = liste->property("contentY").toDouble() + pas;
            QElapsedTimer etape;
            etape.start();
            liste->setProperty("contentY", std::min(y, fin));
            attendreImage(espace.fenetre);
            etapes.push_back(static_cast<double>(etape.nsecsElapsed()) / 1e6);
            lignesMax = std::max(lignesMax, lignesCreees(liste));
            if (y >= fin)
                break;
        }
        std::sort(etapes.begin(), etapes.end());
        const double centile = etapes[std::min(etapes.size() - 1, etapes.size() * 95 / 100)];
        p95.valeurs.push_back(centile / budgetImage);
        pires.valeurs.push_back(etapes.back() / 50.0);
        std::printf("  défilement de haut en bas : %zu demi-écrans en %.0f ms (p95 %.2f ms, le "
                    "plus lent %.2f ms) ; au plus %d lignes créées ; mémoire %.1f Mio\n",
                    etapes.size(), static_cast<double>(defilement.nsecsElapsed()) / 1e6, centile,
                    etapes.back(), lignesMax, memoireResidente());
    }
    imprimerRatio("defilement_p95_" + suffixe, p95, 1.0);
    imprimerRatio("defilement_pire_" + suffixe, pires, 1.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    orvalune::ApplicationOrvalune::installerPolices();

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.value(1) == u"--memoire-espace")
        return mesurerMemoireEspace(arguments.value(2).toInt());

    // Named sections only, when some are given.
    const QStringList sections = arguments.mid(1);
    const auto section = [&sections](const char *nom) {
        return sections.isEmpty() || sections.contains(QLatin1String(nom));
    };
    if (section("lecture")) {
        mesurerLecture(10000, "10k");
        mesurerLecture(100000, "100k");
    }
    if (section("blocage"))
        mesurerBlocages(100000, "100k");
    if (section("defilement"))
        mesurerDefilement(10000, "10k");
    if (section("memoire"))
        mesurerMemoire(10000, "10k");
    return EXIT_SUCCESS;
}
