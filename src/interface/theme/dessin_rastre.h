#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQmlIntegration>

namespace orvalune {

// An item drawn once by QPainter into an image of its size times the window's pixel ratio, shown
// as a texture, and drawn again only when what it shows, its size or the pixel ratio changes.
// Whole and sharp on every scene graph backend at every scale: the software renderer shifts and
// cuts layers at fractional scales, and Shapes need a multisampled layer for their edges.
class DessinRastre : public QQuickItem
{
    Q_OBJECT
    // Described to the QML tools, so that they know its subclasses for the items they are.
    QML_ANONYMOUS

public:
    explicit DessinRastre(QQuickItem *parent = nullptr);

protected:
    // The picture at `pixels` (the item's size in device pixels, rounded up), or a null image
    // for nothing to show. Called on the render thread while the GUI thread waits.
    [[nodiscard]] virtual QImage image(QSize pixels) const = 0;
    // What the picture shows has changed.
    void redessiner();
    // A property's setter: stores `valeur`, redraws and emits `signal`, only when it differs.
    template <typename T, typename Derive>
    void changer(T &membre, const T &valeur, void (Derive::*signal)())
    {
        if (membre == valeur)
            return;
        membre = valeur;
        redessiner();
        Q_EMIT(static_cast<Derive *>(this)->*signal)();
    }

    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &nouvelle, const QRectF &ancienne) override;
    void itemChange(ItemChange changement, const ItemChangeData &donnee) override;

private:
    bool m_aRedessiner = true;
};

} // namespace orvalune
