// The client's start-up: the root, its screens and the window icon.

#include "demarrage.h"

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

#include "modules_qml.h"

namespace orvalune {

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

int executerClient(int &argc, char **argv)
{
    return executerClient(argc, argv, ConfigurationClient::compilee(), {});
}

int executerClient(int &argc, char **argv, ConfigurationClient configuration,
                   const std::function<void(ApplicationOrvalune &)> &apresLancement)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("ORVALUNE"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVALUNE_ID_BUREAU));
    ApplicationOrvalune::installerPolices();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    ApplicationOrvalune racine(std::move(configuration));
    if (!racine.lancer())
        return EXIT_FAILURE;
    installerIconeApresPremiereImage(racine.fenetre());
    if (apresLancement)
        apresLancement(racine);
    return QGuiApplication::exec();
}

} // namespace orvalune
