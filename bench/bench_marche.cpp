// How the market tab scales with the size of the market. Run by hand, it reports:
//  1. the time to turn a 10,000-instrument market answer (JSON text) into the list model, the
//     way a load does it (decoding, lenient reading, model reset);
//  2. with the demo server serving that many instruments, the market tab in a phone-sized window:
//     the time of one whole load, how many rows exist at once, the time to scroll from the top to
//     the bottom half a screen at a time, and the process's resident memory along the way.
// The goal: the load stays well under a second, scrolling stays smooth (each half screen well
// under a frame budget), and the rows that exist do not grow with the market.
//
//   bench_marche [nombre d'instruments]   (10000 by default)

#include "application_orvalune.h"
#include "etat_espace_connecte.h"
#include "modele_instruments.h"
#include "ouverture.h"
#include "serveur_demo_en_cours.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "modules_qml.h"

using namespace orvalune;

namespace {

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

QByteArray reponseMarche(int nombre)
{
    Json instruments = Json::array();
    for (int i = 0; i < nombre; ++i) {
        Json instrument = {{"symbole", "S" + std::to_string(i)},
                           {"nom", "Instrument numéro " + std::to_string(i)},
                           {"prix", 10.0 + i * 0.37}};
        if (i % 11 != 0)
            instrument["secteur"] = "Secteur " + std::to_string(i % 9);
        if (i % 7 != 0)
            instrument["variation"] = (i % 13) - 6.5;
        instruments.push_back(std::move(instrument));
    }
    return QByteArray::fromStdString(Json{{"instruments", instruments}}.dump());
}

void mesurerModele(int nombre)
{
    const QByteArray texte = reponseMarche(nombre);
    std::vector<double> durees;
    ModeleInstruments modele;
    for (int essai = 0; essai < 15; ++essai) {
        QElapsedTimer chrono;
        chrono.start();
        const Json reponse = Json::parse(texte.constData(), texte.constData() + texte.size());
        modele.remplacer(ModeleInstruments::lireMarche(reponse));
        durees.push_back(chrono.nsecsElapsed() / 1e6);
    }
    std::sort(durees.begin(), durees.end());
    std::printf("modèle de %d instruments (%.1f Kio de JSON) : médiane %.1f ms, min %.1f ms, "
                "max %.1f ms sur %zu essais\n",
                modele.rowCount(), texte.size() / 1024.0, durees[durees.size() / 2], durees.front(),
                durees.back(), durees.size());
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

int mesurerOnglet(int nombre)
{
    demo::ConfigurationDemo configurationDemo;
    configurationDemo.instruments = static_cast<std::size_t>(nombre);
    const demo::ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE,
                                           configurationDemo);
    const int port = serveur.port();
    if (port <= 0) {
        std::fprintf(stderr, "le serveur de démonstration n’a pas démarré\n");
        return EXIT_FAILURE;
    }

    int resultat = EXIT_SUCCESS;
    {
        QTemporaryDir donnees;
        ConfigurationClient configuration;
        configuration.adresseBase = QStringLiteral("https://localhost:%1").arg(port);
        configuration.autoritesSupplementaires =
            QSslCertificate::fromPath(QString::fromUtf8(SERVEUR_DEMO_CA));
        configuration.dossierDonnees = donnees.path();
        ClientOrvalune client(configuration);
        Ouverture ouverture(&client);
        QCoro::waitFor(ouverture.ouvrirAvecCodeEspace(QStringLiteral("FAMILLE-DEMO"), false,
                                                      QStringLiteral("familial")));
        const QList<Membre> membres = ouverture.etat()->membres();
        if (!membres.isEmpty())
            QCoro::waitFor(ouverture.choisirMembre(membres.constFirst()));
        QCoro::waitFor(ouverture.validerCodePersonnel(QStringLiteral("2468")));
        if (ouverture.etat()->etape() != EtapeOuverture::Ouvert) {
            std::fprintf(stderr, "ouverture impossible\n");
            resultat = EXIT_FAILURE;
        }

        QQmlEngine moteur;
        moteur.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent composant(&moteur);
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
        const double memoireAvant = memoireResidente();
        QElapsedTimer chrono;
        chrono.start();
        std::unique_ptr<QObject> racine(composant.createWithInitialProperties(
            {{QStringLiteral("ouverture"),
              QVariant::fromValue(static_cast<QObject *>(&ouverture))}}));
        auto *fenetre = qobject_cast<QQuickWindow *>(racine.get());
        if (resultat != EXIT_SUCCESS || !fenetre) {
            std::fprintf(stderr, "%s\n", qPrintable(composant.errorString()));
            resultat = EXIT_FAILURE;
        } else {
            auto *etat = fenetre->findChild<EtatEspaceConnecte *>(QStringLiteral("etatEspace"));
            if (!QTest::qWaitFor([etat] { return !etat->chargement(); }, 60000))
                std::fprintf(stderr, "le chargement ne s’est pas terminé\n");
            etat->setOnglet(1);
            attendreImage(fenetre);
            const double dureeChargement = chrono.nsecsElapsed() / 1e6;
            auto *liste = fenetre->findChild<QQuickItem *>(QStringLiteral("listeInstruments"));
            std::printf("onglet du marché : %d instruments, chargés et affichés en %.0f ms ; "
                        "%d lignes créées ; mémoire %.1f → %.1f Mio\n",
                        liste->property("count").toInt(), dureeChargement, lignesCreees(liste),
                        memoireAvant, memoireResidente());

            const double pas = liste->height() / 2;
            double pire = 0;
            int etapes = 0;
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
                attendreImage(fenetre);
                pire = std::max(pire, etape.nsecsElapsed() / 1e6);
                lignesMax = std::max(lignesMax, lignesCreees(liste));
                ++etapes;
                if (y >= fin)
                    break;
            }
            std::printf("défilement de haut en bas : %d demi-écrans en %.0f ms (%.2f ms en "
                        "moyenne, le plus lent %.2f ms) ; au plus %d lignes créées ; mémoire "
                        "%.1f Mio\n",
                        etapes, defilement.nsecsElapsed() / 1e6,
                        defilement.nsecsElapsed() / 1e6 / etapes, pire, lignesMax,
                        memoireResidente());
        }
    }
    return resultat;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    orvalune::ApplicationOrvalune::installerPolices();

    const int nombre = std::max(1, QGuiApplication::arguments().value(1).toInt());
    const int taille = QGuiApplication::arguments().size() > 1 ? nombre : 10000;
    mesurerModele(taille);
    return mesurerOnglet(taille);
}
