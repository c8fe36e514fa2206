#pragma once

// The text size the user chose in the platform's settings, as a factor of the theme's sizes
// (1 = as drawn). Read at start and again whenever the platform says it changed:
//  - Android: the configuration's `fontScale` (0.85 to 2), read over JNI;
//  - Windows: `UISettings.TextScaleFactor` (1 to 2.25);
//  - elsewhere (Linux): the part of the font DPI that Qt does not already apply as a zoom, the
//    platform's logical DPI over 96 × the device pixel ratio. With Qt's high-DPI scaling on, a
//    desktop's text scaling reaches the window as a zoom and this part stays 1; with it off
//    (`QT_ENABLE_HIGHDPI_SCALING=0`) `QT_FONT_DPI` is a text-only factor.
// Clamped to the range the screens are laid out for.

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
class QScreen;

namespace orvalune {

class FacteurTexte : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal facteur READ facteur NOTIFY facteurChange)
public:
    static constexpr qreal minimum = 0.85;
    static constexpr qreal maximum = 2.0;

    // The one instance, made on first use and owned by the application object.
    [[nodiscard]] static FacteurTexte *instance();
    static FacteurTexte *create(QQmlEngine *, QJSEngine *);
    ~FacteurTexte() override;

    [[nodiscard]] qreal facteur() const { return m_facteur; }
    // What the platform asks for, before the range is applied.
    [[nodiscard]] static qreal lirePlateforme();
    // A factor that overrides the platform's (tests, screenshots); empty gives it back.
    void imposer(std::optional<qreal> facteur);

Q_SIGNALS:
    void facteurChange();

private:
    explicit FacteurTexte(QObject *parent);
    void relire();
    void suivreEcran(QScreen *ecran);

    qreal m_facteur = 1.0;
    std::optional<qreal> m_impose;
    QMetaObject::Connection m_suiviEcran;
};

} // namespace orvalune
