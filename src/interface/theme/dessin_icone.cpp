#include "dessin_icone.h"

#include "chemin_svg.h"

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace orvalune {
namespace {

const QHash<QString, FormeIcone> &formes()
{
    static const QHash<QString, FormeIcone> table{
        {u"retour"_s, {u"M19 12H5 M11 6L5 12L11 18"_s, {}, {}, {}}},
        {u"effacer"_s,
         {u"M21 5H9L2 12L9 19H21Z M17.5 9.5L12.5 14.5 M12.5 9.5L17.5 14.5"_s, {}, {}, {}}},
        {u"erreur"_s, {u"M12 3A9 9 0 1 1 11.99 3Z M12 7.5V13 M12 16.5V16.6"_s, {}, {}, {}}},
        {u"ampoule"_s,
         {u"M9.5 18.5H14.5 M10.5 21.5H13.5 M9.5 16V14.8C9.5 13.9 8.9 13.3 8.3 12.6"
          u"A6 6 0 1 1 15.7 12.6C15.1 13.3 14.5 13.9 14.5 14.8V16Z"_s,
          {},
          {},
          {}}},
        {u"cadenasOuvert"_s,
         {u"M5 11H19V21H5Z M8 11V7.5A4 4 0 0 1 15.6 5.6 M12 15V17"_s, {}, {}, {}}},
        {u"chevron"_s, {u"M9 5.5L15.5 12L9 18.5"_s, {}, {}, {}}},
        {u"bouclier"_s,
         {u"M12 3L19.5 6V11.5C19.5 16.2 16.3 19.6 12 21C7.7 19.6 4.5 16.2 4.5 11.5V6Z"_s,
          {},
          {},
          {}}},
        {u"telecharger"_s, {u"M12 4V15 M7 10.5L12 15.5L17 10.5 M5 20H19"_s, {}, {}, {}}},
        {u"globe"_s,
         {u"M12 3A9 9 0 1 1 11.99 3Z M3 12H21 M12 3C14.5 5.5 15.6 8.6 15.6 12C15.6 15.4"
          u" 14.5 18.5 12 21 M12 3C9.5 5.5 8.4 8.6 8.4 12C8.4 15.4 9.5 18.5 12 21"_s,
          {},
          {},
          {}}},
        {u"coche"_s, {u"M5.5 12.5L10 17L18.5 7.5"_s, {}, {}, {}}},
        {u"portefeuille"_s,
         {u"M4 7 H18 A2 2 0 0 1 20 9 V18 A2 2 0 0 1 18 20 H6 A2 2 0 0 1 4 18 Z"
          u" M4 7.5 L15 4 V7 M14.5 11.5 H20 V15.5 H14.5 A2 2 0 0 1 14.5 11.5 Z"_s,
          {},
          u"M5 6.5 L15 3.5 V6.5"_s,
          u"M4 7 H18 A2 2 0 0 1 20 9 V11 H14.5 A2.5 2.5 0 0 0 14.5 16 H20 V18"
          u" A2 2 0 0 1 18 20 H6 A2 2 0 0 1 4 18 Z"
          u" M15.5 12.5 A1 1 0 1 0 15.5 14.5 A1 1 0 1 0 15.5 12.5 Z"_s}},
        {u"graphique"_s,
         {u"M3.5 3.5 V20.5 H20.5 M7 15.5 L11 11 L14 14 L20 7.5"_s,
          {},
          {},
          u"M7 15.5 L11 11 L14 14 L20 7.5 V18 H7 Z"_s}},
        {u"carte"_s,
         {u"M5 5 H19 A2.5 2.5 0 0 1 21.5 7.5 V16.5 A2.5 2.5 0 0 1 19 19 H5"
          u" A2.5 2.5 0 0 1 2.5 16.5 V7.5 A2.5 2.5 0 0 1 5 5 Z M2.5 9.5 H21.5 M6 15 H10"_s,
          {},
          u""_s,
          u"M5 5 H19 A2.5 2.5 0 0 1 21.5 7.5 V16.5 A2.5 2.5 0 0 1 19 19 H5"
          u" A2.5 2.5 0 0 1 2.5 16.5 V7.5 A2.5 2.5 0 0 1 5 5 Z"
          u" M2.5 8.5 H21.5 V10.5 H2.5 Z M6 14 H10 V15.5 H6 Z"_s}},
        {u"personne"_s,
         {u"M8 8 A4 4 0 1 0 16 8 A4 4 0 1 0 8 8 Z"
          u" M4.5 20.5 V19.5 A5 5 0 0 1 9.5 14.5 H14.5 A5 5 0 0 1 19.5 19.5 V20.5 Z"_s,
          {},
          u""_s,
          u"M7.5 8 A4.5 4.5 0 1 0 16.5 8 A4.5 4.5 0 1 0 7.5 8 Z"
          u" M4 21 V19.5 A5.5 5.5 0 0 1 9.5 14 H14.5 A5.5 5.5 0 0 1 20 19.5 V21 Z"_s}},
        {u"actualiser"_s,
         {u"M19.5 12 A7.5 7.5 0 1 1 17.3 6.7"_s, u"M20.5 3.5 V9.5 H14.5 Z"_s, {}, {}}},
        {u"nuageBarre"_s,
         {u"M7 18.5 H17 A3.8 3.8 0 0 0 17.6 10.9 A6 6 0 0 0 6.3 9.8 A4.4 4.4 0 0 0 7 18.5 Z"
          u" M3 3 L21 21"_s,
          {},
          {},
          {}}},
        {u"sortie"_s,
         {u"M10 4 H5.5 A1.5 1.5 0 0 0 4 5.5 V18.5 A1.5 1.5 0 0 0 5.5 20 H10"
          u" M10 12 H20 M16 8 L20 12 L16 16"_s,
          {},
          {},
          {}}},
        {u"accorde"_s,
         {u"M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z M8 12.5 L10.8 15.2 L16.2 9.2"_s, {}, {}, {}}},
        {u"refuse"_s, {u"M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 Z M8 12 H16"_s, {}, {}, {}}},
        {u"hausse"_s, {{}, u"M12 6 L19.5 17.5 H4.5 Z"_s, {}, {}}},
        {u"baisse"_s, {{}, u"M4.5 6.5 H19.5 L12 18 Z"_s, {}, {}}},
        {u"stable"_s, {{}, u"M5.5 10.75 H18.5 V13.25 H5.5 Z"_s, {}, {}}},
    };
    return table;
}

struct Cle
{
    QString nom;
    bool plein;
    QSize pixels;
    QRgba64 couleur;
    qreal epaisseur;

    friend bool operator==(const Cle &, const Cle &) = default;
};

size_t qHash(const Cle &cle, size_t graine = 0)
{
    return qHashMulti(graine, cle.nom, cle.plein, cle.pixels.width(), cle.pixels.height(),
                      quint64(cle.couleur), cle.epaisseur);
}

// A few hundred icons of the usual sizes; the render threads of several windows may share it.
QMutex verrou;
QCache<Cle, QImage> cache(4 * 1024 * 1024);

QImage dessiner(const FormeIcone &forme, bool plein, QSize pixels, QColor couleur, qreal epaisseur)
{
    const QString trait = (plein ? forme.traitPlein : std::nullopt).value_or(forme.trait);
    const QString aplat = (plein ? forme.aplatPlein : std::nullopt).value_or(forme.aplat);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.scale(pixels.width() / 24.0, pixels.height() / 24.0);
    if (const auto chemin = trait.isEmpty() ? std::nullopt : cheminSvg(trait))
        peintre.strokePath(*chemin,
                           QPen(couleur, epaisseur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (auto chemin = aplat.isEmpty() ? std::nullopt : cheminSvg(aplat)) {
        chemin->setFillRule(Qt::OddEvenFill);
        peintre.fillPath(*chemin, couleur);
    }
    return image;
}

} // namespace

std::optional<FormeIcone> formeIcone(QStringView nom)
{
    const auto trouvee = formes().constFind(nom.toString());
    if (trouvee == formes().cend())
        return std::nullopt;
    return *trouvee;
}

QStringList nomsIcones()
{
    return formes().keys();
}

QImage imageIcone(const QString &nom, bool plein, QSize pixels, QColor couleur, qreal epaisseur)
{
    const auto forme = formes().constFind(nom);
    if (forme == formes().cend() || pixels.isEmpty())
        return {};
    const Cle cle{nom, plein, pixels, couleur.rgba64(), epaisseur};
    {
        const QMutexLocker garde(&verrou);
        if (const QImage *image = cache.object(cle))
            return *image;
    }
    QImage image = dessiner(*forme, plein, pixels, couleur, epaisseur);
    const QMutexLocker garde(&verrou);
    cache.insert(cle, new QImage(image), int(image.sizeInBytes()));
    return image;
}

DessinIcone::DessinIcone(QQuickItem *parent)
    : DessinRastre(parent)
{
}

void DessinIcone::setNom(const QString &nom)
{
    changer(m_nom, nom, &DessinIcone::nomChanged);
}

void DessinIcone::setCouleur(const QColor &couleur)
{
    changer(m_couleur, couleur, &DessinIcone::couleurChanged);
}

void DessinIcone::setEpaisseur(qreal epaisseur)
{
    changer(m_epaisseur, epaisseur, &DessinIcone::epaisseurChanged);
}

void DessinIcone::setPlein(bool plein)
{
    changer(m_plein, plein, &DessinIcone::pleinChanged);
}

QImage DessinIcone::image(QSize pixels) const
{
    return imageIcone(m_nom, m_plein, pixels, m_couleur, m_epaisseur);
}

} // namespace orvalune
