#include "application_orvalune.h"

#include "acces_quick.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QResource>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace orvalune {

ApplicationOrvalune::ApplicationOrvalune(ConfigurationClient configuration, QObject *parent)
    : QObject(parent)
    , m_client(std::make_unique<ClientOrvalune>(std::move(configuration)))
    , m_ouverture(std::make_unique<Ouverture>(m_client.get()))
{
}

ApplicationOrvalune::~ApplicationOrvalune()
{
    // The screens go first, so that nothing redraws while the rest closes; then the client
    // aborts what is in flight while the controller can still take the answers, and only then
    // is the controller disposed of.
    m_moteur.reset();
    m_client->fermer();
    m_ouverture.reset();
    m_client.reset();
}

bool ApplicationOrvalune::lancer()
{
    installerAccesQuick();
    m_moteur = std::make_unique<QQmlApplicationEngine>();
    // The modules are compiled into the executable, under the resource root.
    m_moteur->addImportPath(u"qrc:/"_s);
    m_moteur->setInitialProperties({{u"application"_s, QVariant::fromValue(this)}});
    m_moteur->load(QUrl(u"qrc:/Orvalune/Application/Main.qml"_s));

    QQuickWindow *fenetre = this->fenetre();
    if (!fenetre)
        return false;
    // The version check starts once something is on screen, never before. Drawn on this thread
    // (the software scene graph draws here), the first frame starts it at once: queued, it would
    // wait behind the next frame, which the spinner asks for straight away and which may repaint
    // the whole window. Drawn on a render thread, the signal is queued to this one.
    connect(fenetre, &QQuickWindow::frameSwapped, m_ouverture.get(), &Ouverture::lancerDemarrage,
            static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::SingleShotConnection));
    return true;
}

QString ApplicationOrvalune::adresseSite() const
{
    return m_client->adresseBase();
}

QString ApplicationOrvalune::hoteSite() const
{
    return QUrl(m_client->adresseBase()).host();
}

QQuickWindow *ApplicationOrvalune::fenetre() const
{
    if (!m_moteur || m_moteur->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_moteur->rootObjects().constFirst());
}

void ApplicationOrvalune::installerPolices()
{
    for (const QString &face : {u"Regular"_s, u"Medium"_s, u"Bold"_s, u"Black"_s}) {
        const QString chemin = u":/polices/Roboto-"_s + face + u".ttf"_s;
        // The faces are stored uncompressed: the database reads them in place, which saves a
        // heap copy of each (1.2 MiB in all) and the time to make it.
        const QResource ressource(chemin);
        if (ressource.isValid() && ressource.compressionAlgorithm() == QResource::NoCompression)
            QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char *>(ressource.data()),
                                        static_cast<qsizetype>(ressource.size())));
        else
            QFontDatabase::addApplicationFont(chemin);
    }
    QFont police(u"Roboto"_s);
    police.setPixelSize(14);
    QGuiApplication::setFont(police);
}

} // namespace orvalune
