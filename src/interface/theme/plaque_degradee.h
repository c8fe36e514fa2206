#pragma once

#include "dessin_rastre.h"

#include <QColor>
#include <QtQmlIntegration>

namespace orvalune {

// A rounded plate with a one-pixel border whose gradient runs along its diagonal, top left to
// bottom right, which a Rectangle's gradient cannot do (the card's face).
// The base is spelled with its namespace for the QML tools, which match it by that name.
class PlaqueDegradee : public orvalune::DessinRastre
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal rayon READ rayon WRITE setRayon NOTIFY apparenceChanged)
    Q_PROPERTY(QColor bord READ bord WRITE setBord NOTIFY apparenceChanged)
    Q_PROPERTY(QColor debut READ debut WRITE setDebut NOTIFY apparenceChanged)
    Q_PROPERTY(QColor fin READ fin WRITE setFin NOTIFY apparenceChanged)

public:
    explicit PlaqueDegradee(QQuickItem *parent = nullptr);

    [[nodiscard]] qreal rayon() const { return m_rayon; }
    void setRayon(qreal rayon);
    [[nodiscard]] QColor bord() const { return m_bord; }
    void setBord(const QColor &bord);
    [[nodiscard]] QColor debut() const { return m_debut; }
    void setDebut(const QColor &debut);
    [[nodiscard]] QColor fin() const { return m_fin; }
    void setFin(const QColor &fin);

Q_SIGNALS:
    void apparenceChanged();

protected:
    [[nodiscard]] QImage image(QSize pixels) const override;

private:
    qreal m_rayon = 0;
    QColor m_bord = Qt::transparent;
    QColor m_debut = Qt::transparent;
    QColor m_fin = Qt::transparent;
};

} // namespace orvalune
