#pragma once

// The application root: creates the API client and the opening controller, which live as long
// as the application, shows the window and starts the controller once its first frame is on
// screen. On closing it closes the client before it disposes of the controller.

#include "client_orvalune.h"
#include "ouverture.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace orvalune {

class ApplicationOrvalune : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates its own root.")
    Q_PROPERTY(orvalune::Ouverture *ouverture READ ouverture CONSTANT)
    // The server's base address, which the forced update screen offers to open, and its host.
    Q_PROPERTY(QString adresseSite READ adresseSite CONSTANT)
    Q_PROPERTY(QString hoteSite READ hoteSite CONSTANT)
public:
    explicit ApplicationOrvalune(
        ConfigurationClient configuration = ConfigurationClient::compilee(),
        QObject *parent = nullptr);
    ~ApplicationOrvalune() override;

    // Builds the window; false when it could not be built. The controller starts after the
    // window's first frame.
    bool lancer();

    [[nodiscard]] Ouverture *ouverture() const { return m_ouverture.get(); }
    [[nodiscard]] ClientOrvalune *client() const { return m_client.get(); }
    [[nodiscard]] QString adresseSite() const;
    [[nodiscard]] QString hoteSite() const;
    // Null before lancer() or when it failed.
    [[nodiscard]] QQuickWindow *fenetre() const;

    // Registers the fonts shipped with the application and makes Roboto the default, so that
    // figures have one width and every weight its own face on every system. Call once, after the
    // QGuiApplication exists.
    static void installerPolices();

private:
    std::unique_ptr<ClientOrvalune> m_client;
    std::unique_ptr<Ouverture> m_ouverture;
    std::unique_ptr<QQmlApplicationEngine> m_moteur;
};

} // namespace orvalune
