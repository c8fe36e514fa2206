#pragma once

#include "dessin_rastre.h"

#include <QColor>
#include <QStringList>
#include <QtQmlIntegration>

#include <optional>

namespace orvalune {

// The drawing of an icon on a 24-unit grid, as SVG path data: `trait`, stroked lines; `aplat`,
// filled areas (even-odd, so inner shapes cut holes); the filled form, where an icon has one,
// replaces either when `plein` is set.
struct FormeIcone
{
    QString trait;
    QString aplat;
    std::optional<QString> traitPlein;
    std::optional<QString> aplatPlein;
};

[[nodiscard]] std::optional<FormeIcone> formeIcone(QStringView nom);
[[nodiscard]] QStringList nomsIcones();

// The icon `nom` at `pixels`, stroked `epaisseur` grid units wide. Pictures are kept in a small
// cache shared by every window: a list's rows show the same few icons over and over.
[[nodiscard]] QImage imageIcone(const QString &nom, bool plein, QSize pixels, QColor couleur,
                                qreal epaisseur);

// The icons of the screens (Icone.qml gives it its size and colour).
// The base is spelled with its namespace for the QML tools, which match it by that name.
class DessinIcone : public orvalune::DessinRastre
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString nom READ nom WRITE setNom NOTIFY nomChanged)
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY couleurChanged)
    // The espace draws its icons a little finer than the opening screens do.
    Q_PROPERTY(qreal epaisseur READ epaisseur WRITE setEpaisseur NOTIFY epaisseurChanged)
    // The filled form, where an icon has one (the selected tab).
    Q_PROPERTY(bool plein READ plein WRITE setPlein NOTIFY pleinChanged)

public:
    explicit DessinIcone(QQuickItem *parent = nullptr);

    [[nodiscard]] QString nom() const { return m_nom; }
    void setNom(const QString &nom);
    [[nodiscard]] QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &couleur);
    [[nodiscard]] qreal epaisseur() const { return m_epaisseur; }
    void setEpaisseur(qreal epaisseur);
    [[nodiscard]] bool plein() const { return m_plein; }
    void setPlein(bool plein);

Q_SIGNALS:
    void nomChanged();
    void couleurChanged();
    void epaisseurChanged();
    void pleinChanged();

protected:
    [[nodiscard]] QImage image(QSize pixels) const override;

private:
    QString m_nom;
    QColor m_couleur = Qt::black;
    qreal m_epaisseur = 2;
    bool m_plein = false;
};

} // namespace orvalune
