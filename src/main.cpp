// ORVALUNE: the client's entry point. Everything else lives in the root it starts.

#include "application_orvalune.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdlib>

#ifdef ORVALUNE_MESURE
#include "mesure_demarrage.h"

#include <QFile>
#endif

#include "modules_qml.h"

namespace {

// The icon's images are decoded on a worker once the first frame is out: neither that frame
// nor the first requests wait for them (the window manager shows the icon a moment later; the
// task bar's icon on Windows comes from the executable's own resources anyway).
void installerIconeApresPremiereImage(QQuickWindow *fenetre)
{
    QObject::connect(
        fenetre, &QQuickWindow::frameSwapped, QGuiApplication::instance(),
        [] {
            auto *lecture = new QFutureWatcher<QList<QImage>>(QGuiApplication::instance());
            QObject::connect(lecture, &QFutureWatcherBase::finished, lecture, [lecture] {
                QIcon icone;
                for (const QImage &image : lecture->result())
                    icone.addPixmap(QPixmap::fromImage(image));
                QGuiApplication::setWindowIcon(icone);
                lecture->deleteLater();
            });
            lecture->setFuture(QtConcurrent::run([] {
                QList<QImage> images;
                for (int cote : {16, 24, 32, 48, 64, 128, 256}) {
                    QImageReader lecteur(QStringLiteral(":/icones/%1.png").arg(cote), "png");
                    // The format is known: no image plugin is loaded to recognise it.
                    lecteur.setAutoDetectImageFormat(false);
                    images.append(lecteur.read());
                }
                return images;
            }));
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("ORVALUNE"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVALUNE_ID_BUREAU));
    orvalune::ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(QStringLiteral("Material"));

#ifndef ORVALUNE_MESURE
    orvalune::ApplicationOrvalune racine;
    if (!racine.lancer())
        return EXIT_FAILURE;
    installerIconeApresPremiereImage(racine.fenetre());
#else
    // The start-up bench's build only: another server and an extra root, given the way a demo
    // build compiles them in (PEM text), and the probes of the first frames.
    auto configuration = orvalune::ConfigurationClient::compilee();
    const QString adresse = qEnvironmentVariable("ORVALUNE_MESURE_ADRESSE");
    if (!adresse.isEmpty()) {
        configuration.adresseBase = adresse;
        QFile ca(qEnvironmentVariable("ORVALUNE_MESURE_CA"));
        if (ca.open(QIODevice::ReadOnly))
            configuration.autoritesSupplementairesPem = ca.readAll();
    }
    orvalune::ApplicationOrvalune racine(configuration);
    if (!racine.lancer())
        return EXIT_FAILURE;
    installerIconeApresPremiereImage(racine.fenetre());
    orvalune::mesure::suivre(racine.fenetre(), !adresse.isEmpty());
    QObject::connect(racine.ouverture(), &orvalune::Ouverture::change, &racine, [&racine] {
        if (racine.ouverture()->etape() == orvalune::EtapeOuverture::CodeEspace)
            orvalune::mesure::etapeAtteinte();
    });
#endif
    return QGuiApplication::exec();
}
