// The icons and the card's face drawn whole, in place and sharp on the software renderer, the one
// that shifted and cut them when they were layers, at the scale QT_SCALE_FACTOR gives (ctest runs
// this at 1, 1.25, 1.5 and 2); and the path reader they are drawn from.

#include "chemin_svg.h"
#include "dessin_icone.h"
#include "modules_qml.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace orvalune;

namespace {

const QColor fond(Qt::black);
const QColor encre(Qt::white);

// The box of the pixels drawn over the background, in device pixels.
QRect boiteDessinee(const QImage &image)
{
    QRect boite;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 64)
                boite |= QRect(x, y, 1, 1);
        }
    }
    return boite;
}

// Where an icon's lines and areas reach on its 24-unit grid, found from its drawing alone.
QRectF etendueSurLaGrille(const QString &nom, bool plein, qreal epaisseur)
{
    const FormeIcone forme = *formeIcone(nom);
    const QString trait = (plein ? forme.traitPlein : std::nullopt).value_or(forme.trait);
    const QString aplat = (plein ? forme.aplatPlein : std::nullopt).value_or(forme.aplat);
    QRectF etendue;
    if (!trait.isEmpty()) {
        QPainterPathStroker crayon;
        crayon.setWidth(epaisseur);
        crayon.setCapStyle(Qt::RoundCap);
        crayon.setJoinStyle(Qt::RoundJoin);
        etendue |= crayon.createStroke(*cheminSvg(trait)).boundingRect();
    }
    if (!aplat.isEmpty())
        etendue |= cheminSvg(aplat)->boundingRect();
    return etendue;
}

QRectF versPixels(const QRectF &logique, qreal echelle)
{
    return {logique.topLeft() * echelle, logique.size() * echelle};
}

// Each edge of `dessinee` within a pixel and a half of `attendue` (antialiased edges).
bool memeBoite(const QRect &dessinee, const QRectF &attendue)
{
    const QRectF d(dessinee);
    const qreal marge = 1.5;
    return qAbs(d.left() - attendue.left()) <= marge && qAbs(d.top() - attendue.top()) <= marge &&
           qAbs(d.right() - attendue.right()) <= marge &&
           qAbs(d.bottom() - attendue.bottom()) <= marge;
}

class Scene
{
public:
    Scene(QQmlEngine &moteur, const QByteArray &qml)
        : m_fenetre(std::make_unique<QQuickWindow>())
    {
        QQmlComponent composant(&moteur);
        composant.setData("import QtQuick\nimport Orvalune.Theme\nItem {\n" + qml + "\n}", {});
        m_racine.reset(qobject_cast<QQuickItem *>(composant.create()));
        if (!m_racine)
            qWarning() << composant.errors();
        m_fenetre->setColor(fond);
        m_fenetre->resize(160, 120);
        m_racine->setParentItem(m_fenetre->contentItem());
        m_fenetre->show();
    }
    ~Scene() { m_racine.reset(); }

    [[nodiscard]] QQuickItem *element(const QString &nom) const
    {
        return m_racine->findChild<QQuickItem *>(nom);
    }
    [[nodiscard]] QImage image()
    {
        if (!QTest::qWaitForWindowExposed(m_fenetre.get()))
            return {};
        return m_fenetre->grabWindow();
    }

private:
    std::unique_ptr<QQuickWindow> m_fenetre;
    std::unique_ptr<QQuickItem> m_racine;
};

} // namespace

class TestIcones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_moteur.addImportPath(u"qrc:/"_s);
        m_echelle = qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_s).toDouble();
    }

    void cheminSvg_data()
    {
        QTest::addColumn<QString>("donnees");
        QTest::addColumn<bool>("lu");
        QTest::addColumn<QRectF>("etendue");
        QTest::addRow("lignes, absolues et relatives")
            << u"M2 3 L10 3 h4 v5 V20 l-6 -2 H2 Z"_s << true << QRectF(2, 3, 12, 17);
        QTest::addRow("arguments répétés, virgules")
            << u"M1,1 5,1 5,6"_s << true << QRectF(1, 1, 4, 5);
        QTest::addRow("cercle de deux arcs")
            << u"M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z"_s << true << QRectF(3, 3, 18, 18);
        QTest::addRow("arc collé à ses drapeaux")
            << u"M3 12A9 9 0 1121 12"_s << true << QRectF(3, 3, 18, 9);
        QTest::addRow("rayon trop court, agrandi")
            << u"M0 0 A1 1 0 0 1 10 0"_s << true << QRectF(0, -5, 10, 5);
        QTest::addRow("très grand rayon, presque droit")
            << u"M0 0 A1e6 1e6 0 0 1 10 0"_s << true << QRectF(0, 0, 10, 0);
        QTest::addRow("rayons dont le carré déborde, droit")
            << u"M0 0 A1e200 1e200 0 0 1 10 0"_s << true << QRectF(0, 0, 10, 0);
        QTest::addRow("courbe") << u"M0 0 C0 10 10 10 10 0"_s << true << QRectF(0, 0, 10, 7.5);
        QTest::addRow("exposant, signe collé")
            << u"M1e1 2 L-5-2"_s << true << QRectF(-5, -2, 15, 4);
        QTest::addRow("vide") << QString() << true << QRectF();
        QTest::addRow("ligne sans point de départ") << u"L1 1"_s << false << QRectF();
        QTest::addRow("coordonnée manquante") << u"M1 1 L2"_s << false << QRectF();
        QTest::addRow("commande inconnue") << u"M1 1 Q2 2 3 3"_s << false << QRectF();
        QTest::addRow("drapeau hors de 0 et 1") << u"M0 0 A1 1 0 2 0 4 0"_s << false << QRectF();
        QTest::addRow("nombre sans chiffre") << u"M. 1"_s << false << QRectF();
    }
    void cheminSvg()
    {
        QFETCH(QString, donnees);
        QFETCH(bool, lu);
        QFETCH(QRectF, etendue);
        const auto chemin = orvalune::cheminSvg(donnees);
        QCOMPARE(chemin.has_value(), lu);
        if (!lu)
            return;
        const QRectF boite = chemin->boundingRect();
        QVERIFY2(qAbs(boite.left() - etendue.left()) < 0.01 &&
                     qAbs(boite.top() - etendue.top()) < 0.01 &&
                     qAbs(boite.width() - etendue.width()) < 0.01 &&
                     qAbs(boite.height() - etendue.height()) < 0.01,
                 qPrintable(u"%1,%2 %3×%4"_s.arg(boite.x())
                                .arg(boite.y())
                                .arg(boite.width())
                                .arg(boite.height())));
    }

    // Every icon (and its filled form, where it has one) at a place that falls on whole device
    // pixels and at one that does not: each drawn where its lines reach, nothing cut or shifted;
    // the first one exactly the picture painted at the device's resolution, so not a blurred
    // enlargement of a smaller one.
    void icones_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("plein");
        for (const QString &nom : nomsIcones()) {
            QTest::addRow("%s", qPrintable(nom)) << nom << false;
            const FormeIcone forme = *formeIcone(nom);
            if (forme.traitPlein || forme.aplatPlein)
                QTest::addRow("%s plein", qPrintable(nom)) << nom << true;
        }
    }
    void icones()
    {
        QFETCH(QString, nom);
        QFETCH(bool, plein);
        const qreal epaisseur = 1.8;
        const QPointF net(8, 8), decale(45.4, 7.3);
        const qreal tailleDecalee = 22;
        const QByteArray proprietes =
            "nom: \"" + nom.toUtf8() + "\"; plein: " + (plein ? "true" : "false") +
            "; couleur: \"white\"; epaisseur: " + QByteArray::number(epaisseur);
        Scene scene(m_moteur, "Icone { objectName: \"net\"; x: 8; y: 8; " + proprietes +
                                  " }\n"
                                  "Icone { x: 45.4; y: 7.3; taille: 22; " +
                                  proprietes + " }");
        const QImage image = scene.image();
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), (QSizeF(160, 120) * m_echelle).toSize());

        const QRectF grille = etendueSurLaGrille(nom, plein, epaisseur);
        const QRect zoneNette = versPixels(QRectF(net, QSizeF(24, 24)), m_echelle).toAlignedRect();
        const QRect zoneDecalee =
            versPixels(QRectF(decale, QSizeF(tailleDecalee, tailleDecalee)), m_echelle)
                .toAlignedRect()
                .adjusted(-1, -1, 1, 1);
        for (const auto &[zone, origine, taille] :
             {std::tuple{zoneNette, net, 24.0}, std::tuple{zoneDecalee, decale, tailleDecalee}}) {
            const QRect dessinee = boiteDessinee(image.copy(zone)).translated(zone.topLeft());
            const QRectF attendue = versPixels(
                QRectF(origine + grille.topLeft() * taille / 24, grille.size() * taille / 24),
                m_echelle);
            QVERIFY2(memeBoite(dessinee, attendue),
                     qPrintable(u"drawn %1,%2 %3×%4, expected %5,%6 %7×%8"_s.arg(dessinee.x())
                                    .arg(dessinee.y())
                                    .arg(dessinee.width())
                                    .arg(dessinee.height())
                                    .arg(attendue.x())
                                    .arg(attendue.y())
                                    .arg(attendue.width())
                                    .arg(attendue.height())));
        }

        QImage peinte(zoneNette.size(), QImage::Format_RGB32);
        peinte.fill(fond);
        QPainter(&peinte).drawImage(0, 0,
                                    imageIcone(nom, plein, zoneNette.size(), encre, epaisseur));
        int ecart = 0;
        for (int y = 0; y < peinte.height(); ++y) {
            for (int x = 0; x < peinte.width(); ++x) {
                const int attendu = qGray(peinte.pixel(x, y));
                const int vu = qGray(image.pixel(zoneNette.topLeft() + QPoint(x, y)));
                ecart = std::max(ecart, std::abs(attendu - vu));
            }
        }
        QVERIFY2(ecart <= 8, qPrintable(u"differs by %1 from the picture at %2×%3"_s.arg(ecart)
                                            .arg(peinte.width())
                                            .arg(peinte.height())));
    }

    // The card's face: the whole plate, border included, at every scale.
    void plaque()
    {
        Scene scene(m_moteur,
                    "PlaqueDegradee { x: 5.4; y: 6.3; width: 141.3; height: 83.1; rayon: 18;"
                    " bord: \"white\"; debut: \"white\"; fin: \"white\" }");
        const QImage image = scene.image();
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), (QSizeF(160, 120) * m_echelle).toSize());
        const QRect dessinee = boiteDessinee(image);
        const QRectF attendue = versPixels(QRectF(5.4, 6.3, 141.3, 83.1), m_echelle);
        QVERIFY2(memeBoite(dessinee, attendue), qPrintable(u"drawn %1,%2 %3×%4"_s.arg(dessinee.x())
                                                               .arg(dessinee.y())
                                                               .arg(dessinee.width())
                                                               .arg(dessinee.height())));
        // Its corners are rounded: the corner pixel itself stays the background.
        QCOMPARE(QColor(image.pixel(dessinee.topLeft())), fond);
        QCOMPARE(QColor(image.pixel(dessinee.bottomRight())), fond);
    }

private:
    QQmlEngine m_moteur;
    qreal m_echelle = 1;
};

QTEST_MAIN(TestIcones)
#include "tst_icones.moc"
