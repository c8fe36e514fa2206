#include "plaque_degradee.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace orvalune {

PlaqueDegradee::PlaqueDegradee(QQuickItem *parent)
    : DessinRastre(parent)
{
}

void PlaqueDegradee::setRayon(qreal rayon)
{
    changer(m_rayon, rayon, &PlaqueDegradee::apparenceChanged);
}

void PlaqueDegradee::setBord(const QColor &bord)
{
    changer(m_bord, bord, &PlaqueDegradee::apparenceChanged);
}

void PlaqueDegradee::setDebut(const QColor &debut)
{
    changer(m_debut, debut, &PlaqueDegradee::apparenceChanged);
}

void PlaqueDegradee::setFin(const QColor &fin)
{
    changer(m_fin, fin, &PlaqueDegradee::apparenceChanged);
}

QImage PlaqueDegradee::image(QSize pixels) const
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    peintre.scale(ratio, ratio);
    // The border's middle line sits half a pixel in, so that the whole line is inside.
    const qreal demi = 0.5;
    const QRectF cadre(demi, demi, width() - 2 * demi, height() - 2 * demi);
    QLinearGradient degrade(0, 0, width(), height());
    degrade.setColorAt(0, m_debut);
    degrade.setColorAt(1, m_fin);
    QPainterPath contour;
    contour.addRoundedRect(cadre, m_rayon, m_rayon);
    peintre.fillPath(contour, degrade);
    peintre.strokePath(contour, QPen(m_bord, 1));
    return image;
}

} // namespace orvalune
