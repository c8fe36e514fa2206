#include "chemin_svg.h"

#include <QLineF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orvalune {
namespace {

class Lecteur
{
public:
    explicit Lecteur(QStringView texte)
        : m_texte(texte)
    {
    }

    void passerBlancs()
    {
        while (m_pos < m_texte.size() && (m_texte[m_pos].isSpace() || m_texte[m_pos] == u','))
            ++m_pos;
    }
    [[nodiscard]] bool fini()
    {
        passerBlancs();
        return m_pos >= m_texte.size();
    }
    [[nodiscard]] bool nombreSuit()
    {
        passerBlancs();
        if (m_pos >= m_texte.size())
            return false;
        const QChar c = m_texte[m_pos];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }
    [[nodiscard]] std::optional<QChar> commande()
    {
        passerBlancs();
        if (m_pos >= m_texte.size() || !m_texte[m_pos].isLetter())
            return std::nullopt;
        return m_texte[m_pos++];
    }
    [[nodiscard]] std::optional<qreal> nombre()
    {
        passerBlancs();
        const qsizetype debut = m_pos;
        auto chiffres = [this] {
            const qsizetype avant = m_pos;
            while (m_pos < m_texte.size() && m_texte[m_pos].isDigit())
                ++m_pos;
            return m_pos > avant;
        };
        if (m_pos < m_texte.size() && (m_texte[m_pos] == u'-' || m_texte[m_pos] == u'+'))
            ++m_pos;
        bool vu = chiffres();
        if (m_pos < m_texte.size() && m_texte[m_pos] == u'.') {
            ++m_pos;
            vu = chiffres() || vu;
        }
        if (!vu)
            return std::nullopt;
        if (m_pos < m_texte.size() && (m_texte[m_pos] == u'e' || m_texte[m_pos] == u'E')) {
            ++m_pos;
            if (m_pos < m_texte.size() && (m_texte[m_pos] == u'-' || m_texte[m_pos] == u'+'))
                ++m_pos;
            if (!chiffres())
                return std::nullopt;
        }
        bool ok = false;
        const qreal valeur = m_texte.sliced(debut, m_pos - debut).toDouble(&ok);
        if (!ok || !std::isfinite(valeur))
            return std::nullopt;
        return valeur;
    }
    // An arc's flag: one digit, which SVG allows to be written against the next number.
    [[nodiscard]] std::optional<bool> drapeau()
    {
        passerBlancs();
        if (m_pos >= m_texte.size() || (m_texte[m_pos] != u'0' && m_texte[m_pos] != u'1'))
            return std::nullopt;
        return m_texte[m_pos++] == u'1';
    }

private:
    QStringView m_texte;
    qsizetype m_pos = 0;
};

// An elliptical arc from the current point, as SVG states it (end point parameterisation),
// turned into cubic Béziers of a quarter turn at most.
void ajouterArc(QPainterPath &chemin, qreal rx, qreal ry, qreal rotation, bool grand, bool sens,
                QPointF fin)
{
    const QPointF debut = chemin.currentPosition();
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (debut == fin)
        return;
    if (rx == 0 || ry == 0) {
        chemin.lineTo(fin);
        return;
    }
    const qreal phi = rotation * std::numbers::pi / 180;
    const qreal cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const qreal dx = (debut.x() - fin.x()) / 2, dy = (debut.y() - fin.y()) / 2;
    const qreal x1 = cosPhi * dx + sinPhi * dy, y1 = -sinPhi * dx + cosPhi * dy;
    const qreal lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const qreal num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const qreal den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    qreal coef = std::sqrt(std::max<qreal>(0, num / den));
    if (grand == sens)
        coef = -coef;
    const qreal cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const qreal cx = cosPhi * cx1 - sinPhi * cy1 + (debut.x() + fin.x()) / 2;
    const qreal cy = sinPhi * cx1 + cosPhi * cy1 + (debut.y() + fin.y()) / 2;
    auto angle = [](qreal ux, qreal uy, qreal vx, qreal vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const qreal theta1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    qreal delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sens && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sens && delta < 0)
        delta += 2 * std::numbers::pi;

    // Radii so large that their squares overflow leave no centre to turn around, and QPainterPath
    // drops a point with a coordinate beyond 1e128 (with a warning): either way the end point is
    // still reached, in a straight line, as with a zero radius.
    const auto horsPlan = [](QPointF p) {
        return !(std::abs(p.x()) < 1e128) || !(std::abs(p.y()) < 1e128);
    };
    if (!std::isfinite(delta) || horsPlan(QPointF(cx, cy)) || horsPlan(QPointF(rx, ry))) {
        chemin.lineTo(fin);
        return;
    }
    // At most four curves: |delta| is at most a full turn.
    const int segments = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2))));
    const qreal pas = delta / segments;
    const qreal k = 4.0 / 3.0 * std::tan(pas / 4);
    const QTransform versPlan = QTransform().translate(cx, cy).rotateRadians(phi).scale(rx, ry);
    std::array<QPointF, 12> points;
    qreal t = theta1;
    for (int i = 0; i < segments; ++i) {
        const qreal c1 = std::cos(t), s1 = std::sin(t);
        const qreal c2 = std::cos(t + pas), s2 = std::sin(t + pas);
        points[3 * i] = versPlan.map(QPointF(c1 - k * s1, s1 + k * c1));
        points[3 * i + 1] = versPlan.map(QPointF(c2 + k * s2, s2 - k * c2));
        points[3 * i + 2] = i == segments - 1 ? fin : versPlan.map(QPointF(c2, s2));
        t += pas;
    }
    const auto fin3 = points.begin() + 3 * segments;
    if (std::any_of(points.begin(), fin3, horsPlan)) {
        chemin.lineTo(fin);
        return;
    }
    for (auto p = points.begin(); p != fin3; p += 3)
        chemin.cubicTo(p[0], p[1], p[2]);
}

} // namespace

std::optional<QPainterPath> cheminSvg(QStringView donnees)
{
    Lecteur lecteur(donnees);
    QPainterPath chemin;
    QChar commande;
    while (!lecteur.fini()) {
        // A number where a command is expected repeats the last one (a lineto after a moveto).
        if (lecteur.nombreSuit()) {
            if (commande.isNull() || commande.toUpper() == u'Z')
                return std::nullopt;
            if (commande == u'M')
                commande = u'L';
            else if (commande == u'm')
                commande = u'l';
        } else if (const auto c = lecteur.commande()) {
            commande = *c;
        } else {
            return std::nullopt;
        }
        const bool relatif = commande.isLower();
        const QPointF origine = relatif ? chemin.currentPosition() : QPointF();
        auto point = [&]() -> std::optional<QPointF> {
            const auto x = lecteur.nombre();
            const auto y = x ? lecteur.nombre() : std::nullopt;
            if (!y)
                return std::nullopt;
            return origine + QPointF(*x, *y);
        };
        switch (commande.toUpper().unicode()) {
        case u'M': {
            const auto p = point();
            if (!p)
                return std::nullopt;
            chemin.moveTo(*p);
            break;
        }
        case u'L': {
            const auto p = point();
            if (!p || chemin.elementCount() == 0)
                return std::nullopt;
            chemin.lineTo(*p);
            break;
        }
        case u'H':
        case u'V': {
            const auto v = lecteur.nombre();
            if (!v || chemin.elementCount() == 0)
                return std::nullopt;
            QPointF p = chemin.currentPosition();
            if (commande.toUpper() == u'H')
                p.setX(*v + (relatif ? p.x() : 0));
            else
                p.setY(*v + (relatif ? p.y() : 0));
            chemin.lineTo(p);
            break;
        }
        case u'C': {
            const auto a = point();
            const auto b = a ? point() : std::nullopt;
            const auto c = b ? point() : std::nullopt;
            if (!c || chemin.elementCount() == 0)
                return std::nullopt;
            chemin.cubicTo(*a, *b, *c);
            break;
        }
        case u'A': {
            const auto rx = lecteur.nombre();
            const auto ry = rx ? lecteur.nombre() : std::nullopt;
            const auto rotation = ry ? lecteur.nombre() : std::nullopt;
            const auto grand = rotation ? lecteur.drapeau() : std::nullopt;
            const auto sens = grand ? lecteur.drapeau() : std::nullopt;
            const auto fin = sens ? point() : std::nullopt;
            if (!fin || chemin.elementCount() == 0)
                return std::nullopt;
            ajouterArc(chemin, *rx, *ry, *rotation, *grand, *sens, *fin);
            break;
        }
        case u'Z':
            if (chemin.elementCount() == 0)
                return std::nullopt;
            chemin.closeSubpath();
            break;
        default:
            return std::nullopt;
        }
    }
    return chemin;
}

} // namespace orvalune
