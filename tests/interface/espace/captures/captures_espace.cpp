// Pictures of the connected espace's four tabs and its logout dialog with the demo family's data,
// at a phone's (360×740) and a laptop's (1366×768) window size, for a person to look at. Not a
// test: it asserts nothing. scripts/captures runs it after the opening screens.
//
//   captures_espace <dossier>
//   ORVALUNE_FACTEUR_TEXTE=<f>   the platform's text size taken as f (1 to 2) instead of read
//
// Starts the demo server in-process and opens FAMILLE-DEMO twice: as Camille (a parent; no update
// on offer) and as Léo (a minor with a frozen card; an update on offer). Writes
// <dossier>/telephone/espace-<membre>-<n>-<onglet>.png and the same under <dossier>/portable/
// (5-clavier: the focus ring where the keyboard stands).

#include "application_orvalune.h"
#include "facteur_texte.h"
#include "ouverture.h"
#include "pilote.h"
#include "serveur_demo_en_cours.h"

#include <QCoroTask>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "modules_qml.h"

using namespace orvalune;

namespace {

bool capturer(QQuickWindow *fenetre, const QString &chemin)
{
    const QImage image = test::Pilote(fenetre).imageStable();
    if (image.isNull() || !image.save(chemin)) {
        std::fprintf(stderr, "capture impossible : %s\n", qPrintable(chemin));
        return false;
    }
    std::printf("%s\n", qPrintable(chemin));
    return true;
}

// The visible item of that objectName under `racine` (a Repeater's rows are no QObject children).
QQuickItem *element(QQuickItem *racine, const QString &nom)
{
    if (!racine || !racine->isVisible())
        return nullptr;
    if (racine->objectName() == nom)
        return racine;
    const QList<QQuickItem *> enfants = racine->childItems();
    for (QQuickItem *enfant : enfants) {
        if (QQuickItem *trouve = element(enfant, nom))
            return trouve;
    }
    return nullptr;
}

// Opens the espace as `membre` (its id) with `code`, then photographs it at both sizes.
bool capturerMembre(const QString &dossier, const QString &membre, const QString &code,
                    demo::PolitiqueMiseAJour politique)
{
    demo::ConfigurationDemo configurationDemo;
    configurationDemo.miseAJour = politique;
    const demo::ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE,
                                           configurationDemo);
    const int port = serveur.port();
    if (port <= 0) {
        std::fprintf(stderr, "le serveur de démonstration n’a pas démarré\n");
        return false;
    }

    bool reussi = true;
    {
        QTemporaryDir donnees;
        ConfigurationClient configuration;
        configuration.adresseBase = QStringLiteral("https://localhost:%1").arg(port);
        configuration.autoritesSupplementaires =
            QSslCertificate::fromPath(QString::fromUtf8(SERVEUR_DEMO_CA));
        configuration.dossierDonnees = donnees.path();
        ClientOrvalune client(configuration);
        Ouverture ouverture(&client);

        // The opening flow as a user goes through it (the controller catches its failures).
        QCoro::waitFor(ouverture.demarrer());
        QCoro::waitFor(ouverture.ouvrirAvecCodeEspace(QStringLiteral("FAMILLE-DEMO"), false,
                                                      QStringLiteral("familial")));
        const QList<Membre> membres = ouverture.etat()->membres();
        for (const Membre &candidat : membres) {
            if (candidat.id() == membre)
                QCoro::waitFor(ouverture.choisirMembre(candidat));
        }
        QCoro::waitFor(ouverture.validerCodePersonnel(code));
        if (ouverture.etat()->etape() != EtapeOuverture::Ouvert) {
            std::fprintf(stderr, "ouverture impossible : %s\n",
                         qPrintable(ouverture.erreur() + ouverture.message()));
            reussi = false;
        }

        const QList<QPair<QString, QSize>> tailles = {
            {QStringLiteral("telephone"), QSize(360, 740)},
            {QStringLiteral("portable"), QSize(1366, 768)}};
        const QStringList onglets = {QStringLiteral("session"), QStringLiteral("marche"),
                                     QStringLiteral("carte"), QStringLiteral("profil")};
        for (const auto &[nomTaille, taille] : tailles) {
            if (!reussi)
                break;
            const QString sousDossier = dossier + QLatin1Char('/') + nomTaille;
            QDir().mkpath(sousDossier);
            QQmlApplicationEngine moteur;
            moteur.addImportPath(QStringLiteral("qrc:/"));
            moteur.setInitialProperties({{QStringLiteral("ouverture"),
                                          QVariant::fromValue(static_cast<QObject *>(&ouverture))},
                                         {QStringLiteral("width"), taille.width()},
                                         {QStringLiteral("height"), taille.height()}});
            moteur.load(QUrl::fromLocalFile(QStringLiteral(CAPTURES_QML)));
            auto *fenetre = moteur.rootObjects().isEmpty()
                                ? nullptr
                                : qobject_cast<QQuickWindow *>(moteur.rootObjects().constFirst());
            if (!fenetre) {
                reussi = false;
                break;
            }
            QObject *espace = fenetre->findChild<QObject *>(QStringLiteral("espace"));
            QObject *etat = espace->findChild<QObject *>(QStringLiteral("etatEspace"));
            if (!QTest::qWaitFor([etat] { return !etat->property("chargement").toBool(); }, 20000))
                std::fprintf(stderr, "le chargement ne s’est pas terminé\n");

            const QString base = sousDossier + QStringLiteral("/espace-") + membre + u'-';
            for (int onglet = 0; onglet < onglets.size(); ++onglet) {
                etat->setProperty("onglet", onglet);
                reussi = capturer(fenetre, base + QString::number(onglet) + u'-' +
                                               onglets.at(onglet) + QStringLiteral(".png")) &&
                         reussi;
            }
            // The focus ring, as the keyboard's Tab leaves it on the logout button.
            if (QQuickItem *bouton =
                    element(fenetre->contentItem(), QStringLiteral("seDeconnecter")))
                bouton->forceActiveFocus(Qt::TabFocusReason);
            reussi = capturer(fenetre, base + QStringLiteral("5-clavier.png")) && reussi;
            QMetaObject::invokeMethod(espace, "sortir");
            reussi = capturer(fenetre, base + QStringLiteral("4-sortie.png")) && reussi;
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
    if (qEnvironmentVariableIsSet("ORVALUNE_FACTEUR_TEXTE"))
        orvalune::FacteurTexte::instance()->imposer(
            qEnvironmentVariable("ORVALUNE_FACTEUR_TEXTE").toDouble());

    const QString dossier = application.arguments().value(1, QStringLiteral("captures"));
    const bool camille = capturerMembre(dossier, QStringLiteral("camille"), QStringLiteral("2468"),
                                        demo::PolitiqueMiseAJour::aucune);
    const bool leo = capturerMembre(dossier, QStringLiteral("leo"), QStringLiteral("135790"),
                                    demo::PolitiqueMiseAJour::proposee);
    return camille && leo ? EXIT_SUCCESS : EXIT_FAILURE;
}
