// The market tab, end to end, against fair baselines. Each goal is one line (series.h),
//   ratio <name> <median> (<min>–<max>) goal <g> load <l>
// the median of the client's rounds over the median of its baseline's, measured in turn (client,
// baseline, client…) over ORVALUNE_BANC_TOURS rounds (7 by default), one more round first
// thrown away:
//  - lecture_marche_<n>: the client's reading of an n-instrument answer (bytes to instruments,
//    then the list model refreshed in place, every price changed) against a bare
//    nlohmann::json::parse of the same bytes;
//  - actualisation_<n>_<size>_<config>: the refresh button clicked on the market tab of the
//    connected espace, up to the swap of the first frame that shows the new rows (the demo
//    server moves every price at each answer, so that no row is ever the same as before),
//    against, in the same process, the same transport (Qt Network with the client's request
//    settings and roots, on a warm connection) fetching the same bytes, a bare nlohmann parse,
//    and one frame of a bare ListView given the rows as plain text;
//  - defilement_p95_10k_<size>_<config> and defilement_pire_10k_<size>_<config>: scrolling the
//    10,000 rows half a screen at a time from the top (ORVALUNE_BANC_PAS steps), a step being
//    the time from the move to the swap of the frame that shows it, the 95th percentile and the
//    slowest, against a bare ListView of 10,000 plain rows of the same height, in a window of the
//    same size and backend, the two windows shown in turn;
//  - blocage_ui_100k_<config> and blocage_ui_cpu_100k_<config>: the longest stall of the UI thread
//    during a refresh of 100,000 instruments, a 16 ms timer's lateness and the UI thread's own
//    CPU time between two of its ticks, against the 16 ms frame budget;
//  - memoire_espace_10k_<size>_<config>: resident memory of a process showing the connected
//    espace with a 10,000-instrument market, one second after the tab is drawn, against the TLS
//    window (bench_fenetre_nue making the client's first HTTPS request) measured the same way.
// Sizes: the client's own window, 1100×720, and a phone's, 360×740. Configurations: the
// software scene graph and OpenGL, each at QT_SCALE_FACTOR 1 and 1.25 (ORVALUNE_BANC_ECHELLES),
// each in a process of its own, since the scale and the backend are chosen at start.
// Nothing here sleeps: every wait runs the event loop until the signal that says the awaited
// thing happened, with a timer only as a guard against a hang.
//
//   bench_marche [lecture] [actualisation] [defilement] [blocage] [memoire]
//                                        everything, or these parts
//   bench_marche --configuration <backend> <scale> <parts>…   (internal) one configuration
//   bench_marche --memoire-espace <port> <width> <height>     (internal) one memory measurement

#include "application_orvalune.h"
#include "configurations.h"
#include "etat_espace_connecte.h"
#include "marche.h"
#include "modele_instruments.h"
#include "ouverture.h"
#include "series.h"
#include "serveur_demo_en_cours.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules_qml.h"

using namespace orvalune;
using banc::imprimerMesure;
using banc::imprimerRatio;
using banc::imprimerRatioBudget;
using banc::Serie;

namespace {

constexpr double budgetImage = 16.0;
// Guards against a hang only: nothing measured comes near them.
constexpr int gardeImage = 5000;
constexpr int gardeChargement = 180000;

struct Taille
{
    int largeur;
    int hauteur;
    [[nodiscard]] std::string nom() const
    {
        return std::to_string(largeur) + "x" + std::to_string(hauteur);
    }
};
// The client's own window, then a phone's.
constexpr Taille tailles[] = {{1100, 720}, {360, 740}};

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

long long maintenantNs()
{
    timespec instant{};
    clock_gettime(CLOCK_MONOTONIC, &instant);
    return static_cast<long long>(instant.tv_sec) * 1'000'000'000LL + instant.tv_nsec;
}

double msDepuis(long long debutNs, long long finNs)
{
    return static_cast<double>(finNs - debutNs) / 1e6;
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

// Runs the event loop until `condition` holds, looked at whenever `emetteur` emits `signal`;
// false when `garde` milliseconds passed first.
template <typename Emetteur, typename Signal>
bool attendre(const Emetteur *emetteur, Signal signal, const std::function<bool()> &condition,
              int garde)
{
    if (condition())
        return true;
    QEventLoop boucle;
    QTimer minuterie;
    minuterie.setSingleShot(true);
    QObject::connect(&minuterie, &QTimer::timeout, &boucle, &QEventLoop::quit);
    // Queued when the signal comes from the render thread: the loop runs on this one.
    QObject::connect(emetteur, signal, &boucle, [&boucle, &condition] {
        if (condition())
            boucle.quit();
    });
    minuterie.start(garde);
    boucle.exec();
    return condition();
}

// The first frame rendered from the scene as it is when `armer` is called: the render thread's
// next synchronisation marks it (the UI thread, where the scene changes, is blocked meanwhile),
// and its swap gives the instant.
class ImageApres
{
public:
    explicit ImageApres(QQuickWindow *fenetre)
        : m_fenetre(fenetre)
    {
        // Direct: with the threaded render loop these come from the render thread, and the
        // instant must be the swap's, not the UI thread's next turn.
        QObject::connect(
            fenetre, &QQuickWindow::afterSynchronizing, fenetre,
            [this] {
                if (m_arme)
                    m_synchronisee = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            fenetre, &QQuickWindow::frameSwapped, fenetre,
            [this] {
                if (m_synchronisee && !m_vue) {
                    m_instant = maintenantNs();
                    m_vue = true;
                }
            },
            Qt::DirectConnection);
    }

    void armer()
    {
        m_vue = false;
        m_synchronisee = false;
        m_arme = true;
        m_fenetre->update();
    }

    // The instant of that frame's swap; none when it did not come within the guard.
    std::optional<long long> attendre()
    {
        const bool vue = ::attendre(
            m_fenetre, &QQuickWindow::frameSwapped, [this] { return m_vue.load(); }, gardeImage);
        m_arme = false;
        if (!vue)
            return std::nullopt;
        return m_instant.load();
    }

    // Arms, then waits: the next frame that shows the scene as it is now.
    std::optional<long long> suivante()
    {
        armer();
        return attendre();
    }

private:
    QQuickWindow *m_fenetre;
    std::atomic<bool> m_arme{false};
    std::atomic<bool> m_synchronisee{false};
    std::atomic<bool> m_vue{false};
    std::atomic<long long> m_instant{0};
};

// Shows `fenetre` alone, at `taille`, and waits until a frame of it is on screen.
bool montrerSeule(QQuickWindow *fenetre, QQuickWindow *autre, ImageApres &images, Taille taille)
{
    if (autre)
        autre->hide();
    fenetre->setPosition(0, 0);
    fenetre->resize(taille.largeur, taille.hauteur);
    fenetre->show();
    return images.suivante().has_value();
}

// ---- Reading the market, without a window --------------------------------------------------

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
    {
        [[maybe_unused]] const Json premier = Json::parse(corps[1].begin(), corps[1].end());
    }

    Serie client;
    Serie arbre;
    for (int tour = 0; tour < tours(); ++tour) {
        const QByteArray &texte = corps[tour % 2];
        QElapsedTimer chrono;
        chrono.start();
        CorpsLu<QList<Instrument>> lu = lireMarche(texte);
        modele.remplacer(std::move(lu.valeur.value()));
        client.ajouter(static_cast<double>(chrono.nsecsElapsed()) / 1e6);

        // Its tree is freed outside the clock.
        chrono.restart();
        [[maybe_unused]] const Json valeur = Json::parse(texte.begin(), texte.end());
        arbre.ajouter(static_cast<double>(chrono.nsecsElapsed()) / 1e6);
    }
    std::printf("lecture de %d instruments (%.0f Kio) : load %.2f\n", modele.rowCount(),
                static_cast<double>(corps[0].size()) / 1024.0, banc::chargeMachine());
    imprimerMesure("lecture_client_" + suffixe, client, "ms");
    imprimerMesure("lecture_parse_nu_" + suffixe, arbre, "ms");
    imprimerRatio("lecture_marche_" + suffixe, client, arbre, 1.0);
}

// ---- The connected espace and its baselines ------------------------------------------------

int lignesCreees(QQuickItem *liste)
{
    int nombre = 0;
    const auto *contenu = liste->property("contentItem").value<QQuickItem *>();
    for (const QQuickItem *enfant : contenu->childItems())
        nombre += enfant->metaObject()->indexOfProperty("sens") >= 0 ? 1 : 0;
    return nombre;
}

// The height of the client's rows, read from one it created.
double hauteurDesLignes(QQuickItem *liste)
{
    const auto *contenu = liste->property("contentItem").value<QQuickItem *>();
    for (const QQuickItem *enfant : contenu->childItems()) {
        if (enfant->metaObject()->indexOfProperty("sens") >= 0)
            return enfant->height();
    }
    return 72;
}

// The trusted roots as the client builds them with an extra root: the system's bundle, then it.
QSslConfiguration configurationTlsDuClient()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> racines =
        QSslCertificate::fromPath(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"), QSsl::Pem,
                                  QSslCertificate::PatternSyntax::FixedString);
    if (racines.isEmpty())
        racines = QSslConfiguration::systemCaCertificates();
    tls.setCaCertificates(racines + QSslCertificate::fromPath(QString::fromUtf8(SERVEUR_DEMO_CA)));
    return tls;
}

// A member signed in on the demo server, and the connected espace in a window of its own on its
// market tab, loaded and drawn.
class EspaceOuvert
{
public:
    EspaceOuvert(int port, Taille taille)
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
                visible: true
                Material.theme: Material.Dark
                EspaceConnecte { objectName: "espace"; anchors.fill: parent; ouverture: fenetre.ouverture }
            })",
                          QUrl());
        QElapsedTimer chrono;
        chrono.start();
        m_racine.reset(composant.createWithInitialProperties(
            {{QStringLiteral("ouverture"),
              QVariant::fromValue(static_cast<QObject *>(m_ouverture.get()))},
             {QStringLiteral("width"), taille.largeur},
             {QStringLiteral("height"), taille.hauteur},
             {QStringLiteral("x"), 0},
             {QStringLiteral("y"), 0}}));
        fenetre = qobject_cast<QQuickWindow *>(m_racine.get());
        if (!fenetre) {
            std::fprintf(stderr, "%s\n", qPrintable(composant.errorString()));
            return;
        }
        images = std::make_unique<ImageApres>(fenetre);
        etat = fenetre->findChild<EtatEspaceConnecte *>(QStringLiteral("etatEspace"));
        if (!etat || !attendre(
                         etat, &EtatEspaceConnecte::change, [this] { return !etat->chargement(); },
                         gardeChargement)) {
            std::fprintf(stderr, "le chargement ne s’est pas terminé\n");
            fenetre = nullptr;
            return;
        }
        etat->setOnglet(1);
        if (!images->suivante()) {
            std::fprintf(stderr, "l’onglet du marché n’a pas été dessiné\n");
            fenetre = nullptr;
            return;
        }
        dureeOuverture = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        liste = fenetre->findChild<QQuickItem *>(QStringLiteral("listeInstruments"));
        bouton = fenetre->findChild<QQuickItem *>(QStringLiteral("actualiser"));
    }

    [[nodiscard]] bool pret() const { return fenetre && etat && liste && bouton; }
    [[nodiscard]] ClientOrvalune &client() const { return *m_client; }

    QQuickWindow *fenetre = nullptr;
    std::unique_ptr<ImageApres> images;
    EtatEspaceConnecte *etat = nullptr;
    QQuickItem *liste = nullptr;
    QQuickItem *bouton = nullptr;
    double dureeOuverture = 0;

private:
    QTemporaryDir m_donnees;
    std::unique_ptr<ClientOrvalune> m_client;
    std::unique_ptr<Ouverture> m_ouverture;
    QQmlEngine m_moteur;
    std::unique_ptr<QObject> m_racine;
};

// The baseline's window: a bare ListView of plain text rows, as high as the client's, with the
// same gap, in the same style of window and with the same font.
class ListeNue
{
public:
    ListeNue(Taille taille, double hauteurLigne, double espacement)
    {
        QQmlComponent composant(&m_moteur);
        composant.setData(R"(
            import QtQuick
            Window {
                id: fenetre
                required property var modele
                property real hauteurLigne
                property real espacement
                color: "#0b1220"
                ListView {
                    objectName: "liste"
                    anchors.fill: parent
                    model: fenetre.modele
                    spacing: fenetre.espacement
                    delegate: Text {
                        required property string display
                        width: ListView.view.width
                        height: fenetre.hauteurLigne
                        text: display
                        color: "white"
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            })",
                          QUrl());
        m_racine.reset(composant.createWithInitialProperties(
            {{QStringLiteral("modele"), QVariant::fromValue(static_cast<QObject *>(&modele))},
             {QStringLiteral("hauteurLigne"), hauteurLigne},
             {QStringLiteral("espacement"), espacement},
             {QStringLiteral("width"), taille.largeur},
             {QStringLiteral("height"), taille.hauteur}}));
        fenetre = qobject_cast<QQuickWindow *>(m_racine.get());
        if (!fenetre) {
            std::fprintf(stderr, "%s\n", qPrintable(composant.errorString()));
            return;
        }
        images = std::make_unique<ImageApres>(fenetre);
        liste = fenetre->findChild<QQuickItem *>(QStringLiteral("liste"));
    }

    [[nodiscard]] bool pret() const { return fenetre && liste; }

    QStringListModel modele;
    QQuickWindow *fenetre = nullptr;
    std::unique_ptr<ImageApres> images;
    QQuickItem *liste = nullptr;

private:
    QQmlEngine m_moteur;
    std::unique_ptr<QObject> m_racine;
};

// The rows of a market answer as the bare list shows them.
QStringList lignesNues(const Json &marche)
{
    QStringList lignes;
    const auto instruments = marche.find("instruments");
    if (instruments == marche.end() || !instruments->is_array())
        return lignes;
    lignes.reserve(static_cast<qsizetype>(instruments->size()));
    for (const Json &instrument : *instruments) {
        const std::string symbole = instrument.value("symbole", std::string());
        const std::string nom = instrument.value("nom", std::string());
        lignes.append(QString::fromStdString(nom) + u' ' + QString::fromStdString(symbole) + u' ' +
                      QString::number(instrument.value("prix", 0.0), 'f', 2));
    }
    return lignes;
}

// The baseline of a refresh: the client's transport (Qt Network, the client's request settings
// and roots, its session's cookie) on a warm connection of its own.
class TransportNu
{
public:
    TransportNu(ClientOrvalune &client, int port)
        : m_adresse(QStringLiteral("https://localhost:%1/api/marche").arg(port))
        , m_tls(configurationTlsDuClient())
    {
        m_reseau.setAutoDeleteReplies(false);
        m_reseau.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_cookie = client.entrepot().enTeteCookie(m_adresse, true).value_or(QString()).toUtf8();
    }

    // The whole body, or none on a failure.
    std::optional<QByteArray> lire()
    {
        QNetworkRequest requete(m_adresse);
        requete.setSslConfiguration(m_tls);
        requete.setRawHeader("Accept", "application/json");
        requete.setHeader(QNetworkRequest::UserAgentHeader,
                          QByteArrayLiteral("ORVALUNE-Natif/banc"));
        requete.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        requete.setRawHeader("Accept-Encoding", "gzip, deflate");
        requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (!m_cookie.isEmpty())
            requete.setRawHeader("Cookie", m_cookie);
        std::unique_ptr<QNetworkReply> reponse(m_reseau.get(requete));
        if (!attendre(
                reponse.get(), &QNetworkReply::finished,
                [&reponse] { return reponse->isFinished(); }, gardeChargement) ||
            reponse->error() != QNetworkReply::NoError)
            return std::nullopt;
        return reponse->readAll();
    }

private:
    QUrl m_adresse;
    QSslConfiguration m_tls;
    QNetworkAccessManager m_reseau;
    QByteArray m_cookie;
};

// The refresh button pressed and released where a finger or a mouse would, without moving a
// pointer over it (no hover, hence no tooltip drawn meanwhile).
void cliquer(QQuickWindow *fenetre, QQuickItem *bouton)
{
    const QPointF centre = bouton->mapToScene(QPointF(bouton->width() / 2, bouton->height() / 2));
    const QPointF global = fenetre->mapToGlobal(centre);
    QMouseEvent appui(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre, &appui);
    QMouseEvent relache(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre, &relache);
}

// One refresh of the client: click → the frame that shows the new rows, in ms; none on a
// failure, or when no row changed (the measure would then skip the work it is about).
std::optional<double> actualisationClient(EspaceOuvert &espace)
{
    int lignesChangees = 0;
    ModeleInstruments *modele = espace.etat->modeleInstruments();
    const auto changees =
        QObject::connect(modele, &QAbstractItemModel::dataChanged, modele,
                         [&lignesChangees](const QModelIndex &haut, const QModelIndex &bas) {
                             lignesChangees += bas.row() - haut.row() + 1;
                         });
    const auto refaite =
        QObject::connect(modele, &QAbstractItemModel::modelReset, modele,
                         [&lignesChangees, modele] { lignesChangees += modele->rowCount(); });
    bool fini = false;
    const auto fin = QObject::connect(espace.etat, &EtatEspaceConnecte::chargementFini, espace.etat,
                                      [&fini] { fini = true; });
    const long long debut = maintenantNs();
    cliquer(espace.fenetre, espace.bouton);
    const bool charge = attendre(
        espace.etat, &EtatEspaceConnecte::chargementFini, [&fini] { return fini; },
        gardeChargement);
    // The rows changed in the same turn as the end of the load: the next frame shows them.
    const std::optional<long long> image = charge ? espace.images->suivante() : std::nullopt;
    QObject::disconnect(changees);
    QObject::disconnect(refaite);
    QObject::disconnect(fin);
    if (!image) {
        std::fprintf(stderr, "actualisation : pas de fin ou pas d’image\n");
        return std::nullopt;
    }
    if (lignesChangees == 0 || !espace.etat->erreur().value_or(QString()).isEmpty()) {
        std::fprintf(stderr, "actualisation : aucune ligne changée\n");
        return std::nullopt;
    }
    return msDepuis(debut, *image);
}

// One refresh of the baseline: the same bytes fetched, parsed, and one frame of the bare list.
std::optional<double> actualisationNue(TransportNu &transport, ListeNue &nue)
{
    const long long debut = maintenantNs();
    const std::optional<QByteArray> corps = transport.lire();
    if (!corps)
        return std::nullopt;
    const Json marche = Json::parse(corps->begin(), corps->end(), nullptr, false);
    nue.modele.setStringList(lignesNues(marche));
    const std::optional<long long> image = nue.images->suivante();
    if (!image || nue.modele.rowCount() == 0)
        return std::nullopt;
    return msDepuis(debut, *image);
}

void mesurerActualisation(EspaceOuvert &espace, ListeNue &nue, TransportNu &transport,
                          Taille taille, const std::string &suffixe)
{
    Serie client;
    Serie base;
    for (int tour = 0; tour <= tours(); ++tour) {
        if (!montrerSeule(espace.fenetre, nue.fenetre, *espace.images, taille))
            return;
        const auto a = actualisationClient(espace);
        if (!montrerSeule(nue.fenetre, espace.fenetre, *nue.images, taille))
            return;
        const auto b = actualisationNue(transport, nue);
        if (!a || !b) {
            std::printf("ratio actualisation_%s failed: a round did not end\n", suffixe.c_str());
            return;
        }
        // The first round warms the connections and the caches: thrown away.
        if (tour == 0)
            continue;
        client.ajouter(*a);
        base.ajouter(*b);
    }
    imprimerMesure("actualisation_client_" + suffixe, client, "ms");
    imprimerMesure("actualisation_transport_parse_liste_nue_" + suffixe, base, "ms");
    imprimerRatio("actualisation_" + suffixe, client, base, 1.10);
}

struct Defilement
{
    double p95 = 0;
    double pire = 0;
    int lignesMax = 0;
};

// Half a screen at a time from the top, `etapes` steps (fewer when the end comes first).
std::optional<Defilement> defiler(QQuickWindow *fenetre, ImageApres &images, QQuickItem *liste,
                                  Taille taille, int etapes, QQuickWindow *autre)
{
    if (!montrerSeule(fenetre, autre, images, taille))
        return std::nullopt;
    liste->setProperty("contentY", liste->property("originY").toDouble() -
                                       liste->property("topMargin").toDouble());
    if (!images.suivante())
        return std::nullopt;
    const double pas = liste->height() / 2;
    std::vector<double> durees;
    Defilement defilement;
    for (int etape = 0; etape < etapes; ++etape) {
        const double fin = liste->property("contentHeight").toDouble() - liste->height() +
                           liste->property("originY").toDouble();
        const double y = liste->property("contentY").toDouble() + pas;
        const long long debut = maintenantNs();
        liste->setProperty("contentY", std::min(y, fin));
        const std::optional<long long> image = images.suivante();
        if (!image)
            return std::nullopt;
        durees.push_back(msDepuis(debut, *image));
        defilement.lignesMax = std::max(defilement.lignesMax, lignesCreees(liste));
        if (y >= fin)
            break;
    }
    std::sort(durees.begin(), durees.end());
    defilement.p95 = durees[std::min(durees.size() - 1, durees.size() * 95 / 100)];
    defilement.pire = durees.back();
    return defilement;
}

void mesurerDefilement(EspaceOuvert &espace, ListeNue &nue, Taille taille,
                       const std::string &suffixe)
{
    const int etapes = nombreDepuisEnvironnement("ORVALUNE_BANC_PAS", 120);
    // The bare list holds as many plain rows as the client's.
    QStringList lignes;
    const int nombre = espace.liste->property("count").toInt();
    lignes.reserve(nombre);
    for (int i = 0; i < nombre; ++i)
        lignes.append(QStringLiteral("Instrument %1 G%2 %3.00").arg(i).arg(i).arg(i % 997));
    nue.modele.setStringList(lignes);

    Serie p95Client, p95Nue, pireClient, pireNue;
    int lignesMax = 0;
    for (int tour = 0; tour <= tours(); ++tour) {
        const auto a =
            defiler(espace.fenetre, *espace.images, espace.liste, taille, etapes, nue.fenetre);
        const auto b = defiler(nue.fenetre, *nue.images, nue.liste, taille, etapes, espace.fenetre);
        if (!a || !b) {
            std::printf("ratio defilement_%s failed: a frame did not come\n", suffixe.c_str());
            return;
        }
        if (tour == 0)
            continue;
        p95Client.ajouter(a->p95);
        p95Nue.ajouter(b->p95);
        pireClient.ajouter(a->pire);
        pireNue.ajouter(b->pire);
        lignesMax = std::max(lignesMax, a->lignesMax);
    }
    std::printf("défilement de %d lignes, %d demi-écrans par passage : au plus %d lignes créées ; "
                "load %.2f\n",
                nombre, etapes, lignesMax, banc::chargeMachine());
    imprimerMesure("defilement_p95_client_" + suffixe, p95Client, "ms");
    imprimerMesure("defilement_p95_liste_nue_" + suffixe, p95Nue, "ms");
    imprimerMesure("defilement_pire_client_" + suffixe, pireClient, "ms");
    imprimerMesure("defilement_pire_liste_nue_" + suffixe, pireNue, "ms");
    imprimerRatio("defilement_p95_" + suffixe, p95Client, p95Nue, 1.30);
    imprimerRatio("defilement_pire_" + suffixe, pireClient, pireNue, 1.30);
}

struct Blocage
{
    double retard = 0;
    double cpu = 0;
    // From the refresh's start to its end.
    double duree = 0;
};

// The longest stall of the UI thread while the espace reloads: a 16 ms timer's lateness, and the
// UI thread's CPU time between two ticks.
std::optional<Blocage> mesurerBlocage(EspaceOuvert &espace)
{
    Blocage pire;
    QTimer horloge;
    horloge.setTimerType(Qt::PreciseTimer);
    horloge.setInterval(static_cast<int>(budgetImage));
    QElapsedTimer chrono;
    double dernier = 0;
    double dernierCpu = 0;
    bool mesure = false;
    int battements = 0;
    QObject::connect(&horloge, &QTimer::timeout, [&] {
        const double maintenant = static_cast<double>(chrono.nsecsElapsed()) / 1e6;
        const double cpu = tempsCpuDuFil();
        if (mesure) {
            pire.retard = std::max(pire.retard, maintenant - dernier - budgetImage);
            pire.cpu = std::max(pire.cpu, cpu - dernierCpu);
        }
        dernier = maintenant;
        dernierCpu = cpu;
        ++battements;
    });
    chrono.start();
    horloge.start();
    // A few ticks first, so that the first measured one has a predecessor.
    if (!attendre(
            &horloge, &QTimer::timeout, [&battements] { return battements >= 3; }, gardeImage))
        return std::nullopt;
    mesure = true;
    int fini = -1;
    const auto connexion = QObject::connect(espace.etat, &EtatEspaceConnecte::chargementFini,
                                            espace.etat, [&fini](int numero) { fini = numero; });
    QElapsedTimer actualisation;
    actualisation.start();
    const int numero = espace.etat->actualiser();
    const bool charge = attendre(
        espace.etat, &EtatEspaceConnecte::chargementFini, [&] { return fini == numero; },
        gardeChargement);
    pire.duree = static_cast<double>(actualisation.nsecsElapsed()) / 1e6;
    QObject::disconnect(connexion);
    if (!charge)
        return std::nullopt;
    // What the end of the load set off (the view's update, a frame) falls before these ticks.
    if (!espace.images->suivante())
        return std::nullopt;
    const int apres = battements + 3;
    if (!attendre(
            &horloge, &QTimer::timeout, [&] { return battements >= apres; }, gardeImage))
        return std::nullopt;
    return pire;
}

void mesurerBlocages(EspaceOuvert &espace, Taille taille, const std::string &suffixe)
{
    if (!montrerSeule(espace.fenetre, nullptr, *espace.images, taille))
        return;
    Serie retards;
    Serie cpus;
    Serie durees;
    for (int tour = 0; tour <= tours(); ++tour) {
        const std::optional<Blocage> blocage = mesurerBlocage(espace);
        if (!blocage) {
            std::printf("ratio blocage_ui_%s failed: a refresh did not end\n", suffixe.c_str());
            return;
        }
        if (tour == 0)
            continue;
        retards.ajouter(blocage->retard);
        cpus.ajouter(blocage->cpu);
        durees.ajouter(blocage->duree);
    }
    imprimerMesure("actualisation_requetes_lecture_modele_" + suffixe, durees, "ms");
    imprimerMesure("blocage_ui_retard_" + suffixe, retards, "ms");
    imprimerMesure("blocage_ui_cpu_" + suffixe, cpus, "ms");
    imprimerRatioBudget("blocage_ui_" + suffixe, retards, budgetImage, 0.5);
    imprimerRatioBudget("blocage_ui_cpu_" + suffixe, cpus, budgetImage, 0.5);
}

// ---- Memory, each measure in a process of its own ------------------------------------------

// The child's side: prints "memoire <KiB>" one second after the market tab is drawn.
int mesurerMemoireEspace(int port, Taille taille)
{
    EspaceOuvert espace(port, taille);
    if (!espace.pret())
        return EXIT_FAILURE;
    // The same instant as the start-up probes take: one second after the frame, the event loop
    // running meanwhile.
    QEventLoop boucle;
    QTimer::singleShot(1000, &boucle, &QEventLoop::quit);
    boucle.exec();
    std::printf("memoire %.0f\n", memoireResidente() * 1024.0);
    return EXIT_SUCCESS;
}

std::optional<double> memoireDUnProcessus(const QString &programme, const QStringList &arguments,
                                          const QProcessEnvironment &environnement)
{
    QProcess processus;
    processus.setProcessEnvironment(environnement);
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

void mesurerMemoire(int port, Taille taille, const std::string &suffixe)
{
    const QString fenetreNue =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench_fenetre_nue");
    if (!QFile::exists(fenetreNue)) {
        std::printf("ratio memoire_espace_%s failed: no bench_fenetre_nue in this build\n",
                    suffixe.c_str());
        return;
    }
    const QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment tls = environnement;
    tls.insert(QStringLiteral("BANC_FENETRE_TLS_ADRESSE"),
               QStringLiteral("https://localhost:%1").arg(port));
    tls.insert(QStringLiteral("BANC_FENETRE_TLS_CA"), QString::fromUtf8(SERVEUR_DEMO_CA));
    const int rondes = nombreDepuisEnvironnement("ORVALUNE_BANC_TOURS_MEMOIRE", 3);
    Serie espace;
    Serie fenetre;
    for (int tour = 0; tour < rondes; ++tour) {
        const auto client =
            memoireDUnProcessus(QCoreApplication::applicationFilePath(),
                                {QStringLiteral("--memoire-espace"), QString::number(port),
                                 QString::number(taille.largeur), QString::number(taille.hauteur)},
                                environnement);
        const auto base = memoireDUnProcessus(fenetreNue, {}, tls);
        if (!client || !base) {
            std::printf("ratio memoire_espace_%s failed: a process gave no figure\n",
                        suffixe.c_str());
            return;
        }
        espace.ajouter(*client);
        fenetre.ajouter(*base);
    }
    imprimerMesure("memoire_espace_" + suffixe, espace, "MiB");
    imprimerMesure("memoire_fenetre_tls_" + suffixe, fenetre, "MiB");
    imprimerRatio("memoire_espace_" + suffixe, espace, fenetre, 1.20);
}

// ---- One configuration (backend and scale) -------------------------------------------------

void mesurerConfiguration(const QString &configuration, const QStringList &parties)
{
    const auto partie = [&parties](const char *nom) {
        return parties.contains(QLatin1String(nom));
    };
    const std::string suffixeConfiguration = configuration.toStdString();
    for (const int nombre : {10000, 100000}) {
        const bool grand = nombre == 100000;
        const bool utile = partie("actualisation") || (!grand && partie("defilement")) ||
                           (grand && partie("blocage")) || (!grand && partie("memoire"));
        if (!utile)
            continue;
        const std::string n = grand ? "100k" : "10k";
        demo::ConfigurationDemo configurationDemo;
        configurationDemo.instruments = static_cast<std::size_t>(nombre);
        // Every answer differs from the one before it, whoever asked for it.
        configurationDemo.variantesMarche = 3;
        const demo::ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE,
                                               configurationDemo);

        if (partie("actualisation") || (!grand && partie("defilement")) ||
            (grand && partie("blocage"))) {
            const double memoireAvant = memoireResidente();
            EspaceOuvert espace(serveur.port(), tailles[0]);
            if (!espace.pret()) {
                std::printf("ratio espace_%s_%s failed: the espace did not open\n", n.c_str(),
                            suffixeConfiguration.c_str());
                continue;
            }
            std::printf("onglet du marché (%s) : %d instruments, chargés et affichés en %.0f ms ; "
                        "%d lignes créées ; mémoire %.1f → %.1f Mio ; load %.2f\n",
                        suffixeConfiguration.c_str(), espace.liste->property("count").toInt(),
                        espace.dureeOuverture, lignesCreees(espace.liste), memoireAvant,
                        memoireResidente(), banc::chargeMachine());
            ListeNue nue(tailles[0], hauteurDesLignes(espace.liste),
                         espace.liste->property("spacing").toDouble());
            if (!nue.pret())
                continue;
            TransportNu transport(espace.client(), serveur.port());
            for (const Taille &taille : tailles) {
                const std::string suffixe = n + "_" + taille.nom() + "_" + suffixeConfiguration;
                if (partie("actualisation"))
                    mesurerActualisation(espace, nue, transport, taille, suffixe);
                if (!grand && partie("defilement"))
                    mesurerDefilement(espace, nue, taille, suffixe);
            }
            if (grand && partie("blocage")) {
                nue.fenetre->hide();
                mesurerBlocages(espace, tailles[0], n + "_" + suffixeConfiguration);
            }
        }
        if (!grand && partie("memoire")) {
            for (const Taille &taille : tailles)
                mesurerMemoire(serveur.port(), taille,
                               n + "_" + taille.nom() + "_" + suffixeConfiguration);
        }
    }
}

// Each configuration in a process of its own; its lines go straight to this one's output.
bool mesurerToutesLesConfigurations(const QStringList &parties)
{
    bool reussi = true;
    for (const RenduBanc &rendu : rendusBanc) {
        for (const QString &echelle : echelles()) {
            QProcess enfant;
            enfant.setProcessEnvironment(environnementBanc(rendu, echelle));
            enfant.setProcessChannelMode(QProcess::ForwardedChannels);
            enfant.start(
                QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--configuration"),
                            QString::fromLatin1(rendu.nom) + QStringLiteral("_x") + echelle} +
                    parties);
            if (!enfant.waitForFinished(-1) || enfant.exitStatus() != QProcess::NormalExit ||
                enfant.exitCode() != 0) {
                std::fprintf(stderr, "configuration %s x%s failed\n", rendu.nom,
                             qPrintable(echelle));
                reussi = false;
            }
        }
    }
    return reussi;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    orvalune::ApplicationOrvalune::installerPolices();

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.value(1) == u"--memoire-espace")
        return mesurerMemoireEspace(arguments.value(2).toInt(),
                                    {arguments.value(3).toInt(), arguments.value(4).toInt()});
    if (arguments.value(1) == u"--configuration") {
        mesurerConfiguration(arguments.value(2), arguments.mid(3));
        return EXIT_SUCCESS;
    }

    // Named parts only, when some are given.
    QStringList parties = arguments.mid(1);
    if (parties.isEmpty())
        parties = {QStringLiteral("lecture"), QStringLiteral("actualisation"),
                   QStringLiteral("defilement"), QStringLiteral("blocage"),
                   QStringLiteral("memoire")};
    if (parties.contains(QLatin1String("lecture"))) {
        mesurerLecture(10000, "10k");
        mesurerLecture(100000, "100k");
    }
    parties.removeAll(QStringLiteral("lecture"));
    if (!parties.isEmpty() && !mesurerToutesLesConfigurations(parties))
        return EXIT_FAILURE;
    return EXIT_SUCCESS;
}
