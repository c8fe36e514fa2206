// The bare window the client's start-up is measured against: the same style, the same size,
// the same compiled-in QML module setup, and nothing else.

#include "mesure_demarrage.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine moteur;
    moteur.load(QUrl(QStringLiteral("qrc:/Banc/FenetreNue/Main.qml")));
    if (moteur.rootObjects().isEmpty())
        return 1;
    orvalune::mesure::suivre(qobject_cast<QQuickWindow *>(moteur.rootObjects().constFirst()),
                             false);
    return QGuiApplication::exec();
}
