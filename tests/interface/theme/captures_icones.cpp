// A picture of every icon, in its line and filled forms at the screens' sizes, and of the card's
// plate, for a person to look at. Not a test: it asserts nothing. scripts/captures runs it at each
// scale (QT_SCALE_FACTOR) on each renderer (QT_QUICK_BACKEND).
//
//   captures_icones <fichier.png>

#include "dessin_icone.h"
#include "pilote.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <cstdio>
#include <memory>

#include "modules_qml.h"

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage : captures_icones <fichier.png>\n");
        return 2;
    }
    QQmlEngine moteur;
    moteur.addImportPath(u"qrc:/"_s);
    QQmlComponent composant(&moteur, QUrl::fromLocalFile(QStringLiteral(CAPTURES_ICONES_QML)));
    QVariantList icones;
    for (const QString &nom : orvalune::nomsIcones()) {
        const orvalune::FormeIcone forme = *orvalune::formeIcone(nom);
        icones.append(
            QVariantMap{{u"nom"_s, nom}, {u"plein"_s, forme.traitPlein || forme.aplatPlein}});
    }
    std::sort(icones.begin(), icones.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(u"nom"_s).toString() < b.toMap().value(u"nom"_s).toString();
    });
    std::unique_ptr<QQuickItem> planche(
        qobject_cast<QQuickItem *>(composant.createWithInitialProperties({{u"icones"_s, icones}})));
    if (!planche) {
        std::fprintf(stderr, "%s\n", qPrintable(composant.errorString()));
        return 1;
    }
    QQuickWindow fenetre;
    planche->setParentItem(fenetre.contentItem());
    fenetre.resize(planche->size().toSize());
    fenetre.show();
    if (!QTest::qWaitForWindowExposed(&fenetre))
        return 1;
    const QImage image = orvalune::test::Pilote(&fenetre).imageStable();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "capture impossible : %s\n", argv[1]);
        return 1;
    }
    const bool logiciel =
        fenetre.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    std::printf("%s (%s)\n", argv[1], logiciel ? "software" : "OpenGL");
    return 0;
}
