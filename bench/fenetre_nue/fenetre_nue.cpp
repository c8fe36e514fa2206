// The bare window the client's start-up is measured against: the same style, the same size,
// the same compiled-in QML module setup, and nothing else.
//
// With BANC_FENETRE_TLS_ADRESSE set, it is the TLS window instead: once its first frame is out,
// it asks <address>/api/version over HTTPS as the client's first screen does, through Qt
// Network with the same trusted roots (the system's bundle, plus the PEM file that
// BANC_FENETRE_TLS_CA names, if any), so that its memory holds the TLS stack the client
// cannot start without.

#include "mesure_demarrage.h"

#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <memory>

namespace {

void demanderLaVersion(QNetworkAccessManager &reseau, const QString &adresse, const QString &ca)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!ca.isEmpty()) {
        // As the client does with an extra root: the system's bundle read in full, plus it.
        QList<QSslCertificate> racines =
            QSslCertificate::fromPath(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"),
                                      QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (racines.isEmpty())
            racines = QSslConfiguration::systemCaCertificates();
        tls.setCaCertificates(racines + QSslCertificate::fromPath(ca));
    }
    QNetworkRequest requete(QUrl(adresse + QStringLiteral("/api/version")));
    requete.setSslConfiguration(tls);
    requete.setRawHeader("Accept", "application/json");
    QNetworkReply *reponse = reseau.get(requete);
    QObject::connect(reponse, &QNetworkReply::finished, reponse, [reponse] {
        reponse->readAll();
        reponse->deleteLater();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine moteur;
    moteur.load(QUrl(QStringLiteral("qrc:/Banc/FenetreNue/Main.qml")));
    if (moteur.rootObjects().isEmpty())
        return 1;
    auto *fenetre = qobject_cast<QQuickWindow *>(moteur.rootObjects().constFirst());
    orvalune::mesure::suivre(fenetre, false);

    // Made only for the TLS window: the bare one holds nothing of Qt Network's.
    std::unique_ptr<QNetworkAccessManager> reseau;
    const QString adresse = qEnvironmentVariable("BANC_FENETRE_TLS_ADRESSE");
    if (!adresse.isEmpty()) {
        reseau = std::make_unique<QNetworkAccessManager>();
        QObject::connect(
            fenetre, &QQuickWindow::frameSwapped, reseau.get(),
            [&reseau, adresse] {
                demanderLaVersion(*reseau, adresse, qEnvironmentVariable("BANC_FENETRE_TLS_CA"));
            },
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    return QGuiApplication::exec();
}
