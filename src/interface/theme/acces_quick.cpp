#include "acces_quick.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace orvalune {

namespace {

class AccesElementQuick : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleQuickItem::state();
        // Qt 6.4's QAccessibleQuickItem::state() never reports a disabled item as disabled, so a
        // control that does nothing is offered as usable (tst_acces, ecranCodePersonnelSansSouris,
        // the keys that do nothing). No Qt version that fixes it is known here: kept for all.
        if (!item()->isEnabled())
            etat.disabled = true;
        if (const auto *occupation = qobject_cast<Occupation *>(
                qmlAttachedPropertiesObject<Occupation>(item(), false)))
            etat.busy = occupation->occupe();
        return etat;
    }
};

// Exactly the items Qt Quick's own factory would expose, and no other object.
QAccessibleInterface *fabrique(const QString &, QObject *objet)
{
    auto *element = qobject_cast<QQuickItem *>(objet);
    if (!element || !QQuickItemPrivate::get(element)->isAccessible)
        return nullptr;
    return new AccesElementQuick(element);
}

} // namespace

void installerAccesQuick()
{
    // The factory installed last is asked first.
    QAccessible::removeFactory(fabrique);
    QAccessible::installFactory(fabrique);
}

Occupation::Occupation(QObject *parent)
    : QObject(parent)
{
}

Occupation *Occupation::qmlAttachedProperties(QObject *objet)
{
    return new Occupation(objet);
}

void Occupation::setOccupe(bool occupe)
{
    if (occupe == m_occupe)
        return;
    m_occupe = occupe;
    Q_EMIT occupeChange();
    auto *element = qobject_cast<QQuickItem *>(parent());
    if (!element || !QAccessible::isActive() || !QQuickItemPrivate::get(element)->isAccessible)
        return;
    QAccessible::State change;
    change.busy = true;
    QAccessibleStateChangeEvent evenement(element, change);
    QAccessible::updateAccessibility(&evenement);
}

} // namespace orvalune
