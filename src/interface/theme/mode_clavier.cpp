#include "mode_clavier.h"

#include "activation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QWindow>

namespace orvalune {

ModeClavier::ModeClavier(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ModeClavier *ModeClavier::instance()
{
    static QPointer<ModeClavier> unique;
    if (!unique && QCoreApplication::instance())
        unique = new ModeClavier(QCoreApplication::instance());
    return unique;
}

ModeClavier *ModeClavier::create(QQmlEngine *, QJSEngine *)
{
    ModeClavier *mode = instance();
    QJSEngine::setObjectOwnership(mode, QJSEngine::CppOwnership);
    return mode;
}

void ModeClavier::changer(bool actif)
{
    if (m_actif == actif)
        return;
    m_actif = actif;
    Q_EMIT actifChange();
}

bool ModeClavier::eventFilter(QObject *objet, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::KeyPress: {
        // Each key press is seen once per object it travels through; the window sees it first.
        if (!objet->isWindowType())
            break;
        const auto *touche = static_cast<QKeyEvent *>(evenement);
        const bool tabulation = touche->key() == Qt::Key_Tab || touche->key() == Qt::Key_Backtab;
        const bool avant = m_actif;
        changer(true);
        // The first Tab after a pointer only shows where the focus already is; it moves it
        // when nothing holds it.
        if (!avant && tabulation) {
            const auto *fenetre = qobject_cast<QWindow *>(objet);
            const auto *focus =
                fenetre ? qobject_cast<const QQuickItem *>(fenetre->focusObject()) : nullptr;
            // A list's current row holds the focus for the list, which is the Tab stop.
            for (const QQuickItem *item = focus; item; item = item->parentItem()) {
                if (item->activeFocusOnTab())
                    return focus->isVisible();
            }
        }
        if (entreeSurUnBouton(qobject_cast<QWindow *>(objet), *touche))
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        if (objet->isWindowType())
            changer(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(objet, evenement);
}

} // namespace orvalune
