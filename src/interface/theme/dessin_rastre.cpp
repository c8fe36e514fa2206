#include "dessin_rastre.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>

namespace orvalune {

DessinRastre::DessinRastre(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void DessinRastre::redessiner()
{
    m_aRedessiner = true;
    update();
}

QSGNode *DessinRastre::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    auto *noeud = static_cast<QSGImageNode *>(ancien);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize pixels(qCeil(width() * ratio - 0.01), qCeil(height() * ratio - 0.01));
    if (m_aRedessiner || !noeud || noeud->texture()->textureSize() != pixels) {
        m_aRedessiner = false;
        const QImage dessin = pixels.isEmpty() ? QImage() : image(pixels);
        if (dessin.isNull()) {
            delete noeud;
            return nullptr;
        }
        if (!noeud) {
            noeud = window()->createImageNode();
            noeud->setOwnsTexture(true);
            // One texel per device pixel: sampling the nearest keeps the picture's own edges
            // where the item falls between device pixels; a blend would blur them.
            noeud->setFiltering(QSGTexture::Nearest);
        }
        // Not in the shared atlas: on the first screen the icons would be its only users, and its
        // whole page (megabytes) would be allocated for a few small pictures.
        noeud->setTexture(
            window()->createTextureFromImage(dessin, QQuickWindow::TextureHasAlphaChannel));
    }
    // The picture may overhang the item by less than a device pixel.
    noeud->setRect(QRectF(QPointF(0, 0), QSizeF(pixels) / ratio));
    return noeud;
}

void DessinRastre::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        update();
}

void DessinRastre::itemChange(ItemChange changement, const ItemChangeData &donnee)
{
    QQuickItem::itemChange(changement, donnee);
    if (changement == ItemDevicePixelRatioHasChanged)
        update();
}

} // namespace orvalune
