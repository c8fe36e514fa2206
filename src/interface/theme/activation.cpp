#include "activation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QWindow>

namespace orvalune {

bool estUnBouton(const QQuickItem *element)
{
    return element && element->inherits("QQuickAbstractButton");
}

bool activer(QQuickItem *element)
{
    if (!estUnBouton(element) || !element->isEnabled())
        return false;
    // Space's own path, press then release: the button toggles when it is checkable and reports
    // `pressed`, `released` and `clicked` in the order a keyboard user gets them.
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(element, &appui);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(element, &relache);
    return true;
}

bool entreeSurUnBouton(QWindow *fenetre, const QKeyEvent &touche)
{
    if (touche.key() != Qt::Key_Return && touche.key() != Qt::Key_Enter)
        return false;
    auto *focus = fenetre ? qobject_cast<QQuickItem *>(fenetre->focusObject()) : nullptr;
    if (!estUnBouton(focus))
        return false;
    activer(focus);
    return true;
}

} // namespace orvalune
