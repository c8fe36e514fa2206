#include "facteur_texte.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QScreen>

#include <algorithm>
#include <cmath>

#if defined(Q_OS_ANDROID)
// Not yet built: no Android build of the client has run since this was written.
#include <QJniObject>
#include <QtCore/qnativeinterface.h>
#elif defined(Q_OS_WIN)
// Not yet built: no Windows build of the client has run. C++/WinRT from the Windows SDK, linked
// with WindowsApp.lib (src/interface/theme/CMakeLists.txt).
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.UI.ViewManagement.h>
#endif

namespace orvalune {

namespace {

#if defined(Q_OS_WIN)
winrt::Windows::UI::ViewManagement::UISettings &reglagesWindows()
{
    static winrt::Windows::UI::ViewManagement::UISettings reglages;
    return reglages;
}

// Ends the watch when the instance goes: the settings object outlives it.
winrt::Windows::UI::ViewManagement::UISettings::TextScaleFactorChanged_revoker &suiviWindows()
{
    static winrt::Windows::UI::ViewManagement::UISettings::TextScaleFactorChanged_revoker suivi;
    return suivi;
}
#endif

} // namespace

FacteurTexte::FacteurTexte(QObject *parent)
    : QObject(parent)
{
#if defined(Q_OS_ANDROID)
    // Android applies a changed font size to a running activity as a configuration change,
    // which Qt's activity handles itself; the user makes it in the settings, away from the
    // client, so it is read again as the client comes back to the front.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState etat) {
                if (etat == Qt::ApplicationActive)
                    relire();
            });
#elif defined(Q_OS_WIN)
    // Not yet built (see above). The event comes on a thread of WinRT's: the reading is done
    // again on this object's thread.
    suiviWindows() =
        reglagesWindows().TextScaleFactorChanged(winrt::auto_revoke, [this](auto &&, auto &&) {
            QMetaObject::invokeMethod(this, &FacteurTexte::relire, Qt::QueuedConnection);
        });
#else
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &FacteurTexte::suivreEcran);
    suivreEcran(QGuiApplication::primaryScreen());
#endif
    relire();
}

FacteurTexte::~FacteurTexte()
{
#if defined(Q_OS_WIN)
    suiviWindows().revoke();
#endif
}

FacteurTexte *FacteurTexte::instance()
{
    static QPointer<FacteurTexte> unique;
    if (!unique && qGuiApp)
        unique = new FacteurTexte(QCoreApplication::instance());
    return unique;
}

FacteurTexte *FacteurTexte::create(QQmlEngine *, QJSEngine *)
{
    FacteurTexte *facteur = instance();
    QJSEngine::setObjectOwnership(facteur, QJSEngine::CppOwnership);
    return facteur;
}

qreal FacteurTexte::lirePlateforme()
{
#if defined(Q_OS_ANDROID)
    const QJniObject contexte = QNativeInterface::QAndroidApplication::context();
    if (!contexte.isValid())
        return 1.0;
    const QJniObject configuration =
        contexte.callObjectMethod("getResources", "()Landroid/content/res/Resources;")
            .callObjectMethod("getConfiguration", "()Landroid/content/res/Configuration;");
    return configuration.isValid() ? configuration.getField<jfloat>("fontScale") : 1.0;
#elif defined(Q_OS_WIN)
    return reglagesWindows().TextScaleFactor();
#else
    // QScreen's logical DPI is the platform's already divided by the zoom Qt applies (the
    // device pixel ratio): what is left over 96 is the text-only part.
    const QScreen *ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->logicalDotsPerInch() / 96.0 : 1.0;
#endif
}

void FacteurTexte::imposer(std::optional<qreal> facteur)
{
    m_impose = facteur;
    relire();
}

void FacteurTexte::relire()
{
    const qreal lu = m_impose.value_or(lirePlateforme());
    // A platform that gives nothing sensible leaves the sizes as drawn.
    const qreal facteur = std::isfinite(lu) && lu > 0 ? std::clamp(lu, minimum, maximum) : 1.0;
    if (qFuzzyCompare(facteur, m_facteur))
        return;
    m_facteur = facteur;
    Q_EMIT facteurChange();
}

void FacteurTexte::suivreEcran(QScreen *ecran)
{
    disconnect(m_suiviEcran);
    if (ecran)
        m_suiviEcran =
            connect(ecran, &QScreen::logicalDotsPerInchChanged, this, &FacteurTexte::relire);
    relire();
}

} // namespace orvalune
