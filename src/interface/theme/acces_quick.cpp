#include "acces_quick.h"

#include "activation.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace orvalune {

namespace {

const Acces *accesDe(QQuickItem *element)
{
    return qobject_cast<Acces *>(qmlAttachedPropertiesObject<Acces>(element, false));
}

bool estMasque(QQuickItem *element)
{
    const Acces *acces = accesDe(element);
    return acces && acces->masque();
}

class AccesElementQuick : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleQuickItem::state();
        // Qt 6.4's QAccessibleQuickItem::state() never reports a disabled item as disabled, so a
        // control that does nothing is offered as usable (tst_acces, ecranCodePersonnelSansSouris,
        // the keys that do nothing). No fixing version known: kept for all.
        if (!item()->isEnabled())
            etat.disabled = true;
        // Qt 6.4 does not report the item of a modal popup (a dialog) as modal
        // (tst_acces_espace, dialogueSeul, under the AT-SPI bridge). No fixing version known.
        if (const QObject *popup = item()->parent(); popup && item()->inherits("QQuickPopupItem") &&
                                                     popup->inherits("QQuickPopup") &&
                                                     popup->property("modal").toBool())
            etat.modal = true;
        if (const Acces *acces = accesDe(item())) {
            etat.busy = acces->occupe();
            if (acces->masque())
                etat.invisible = true;
        }
        return etat;
    }

    int childCount() const override
    {
        return estMasque(item()) ? 0 : QAccessibleQuickItem::childCount();
    }

    QAccessibleInterface *child(int index) const override
    {
        return estMasque(item()) ? nullptr : QAccessibleQuickItem::child(index);
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        return estMasque(item()) ? -1 : QAccessibleQuickItem::indexOfChild(enfant);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return estMasque(item()) ? nullptr : QAccessibleQuickItem::childAt(x, y);
    }

    // Qt 6.4 lists a Press for a push button but runs nothing for it, and for a check box or a
    // radio button its Press and Toggle set `checked` behind the control's back (no `toggled`,
    // no `clicked`); a tab gets neither; a Press handled in QML is listed a second time. Every
    // button offers one Press, and one Toggle when it is checkable, and both do what its Space
    // does (tst_acces, boutonsUneFoisParAppui). No fixing version known: kept for all.
    QStringList actionNames() const override
    {
        QStringList actions = QAccessibleQuickItem::actionNames();
        if (!estUnBouton(item()))
            return actions;
        const QString presser = QAccessibleActionInterface::pressAction();
        const QString basculer = QAccessibleActionInterface::toggleAction();
        actions.removeAll(presser);
        actions.removeAll(basculer);
        actions.prepend(presser);
        if (cochable())
            actions.prepend(basculer);
        return actions;
    }

    void doAction(const QString &action) override
    {
        if (estUnBouton(item()) &&
            (action == QAccessibleActionInterface::pressAction() ||
             (action == QAccessibleActionInterface::toggleAction() && cochable()))) {
            activer(item());
            return;
        }
        QAccessibleQuickItem::doAction(action);
    }

private:
    [[nodiscard]] bool cochable() const { return item()->property("checkable").toBool(); }
};

// Exactly the items Qt Quick's own factory would expose, and no other object.
QAccessibleInterface *fabrique(const QString &, QObject *objet)
{
    auto *element = qobject_cast<QQuickItem *>(objet);
    if (!element || !QQuickItemPrivate::get(element)->isAccessible)
        return nullptr;
    return new AccesElementQuick(element);
}

// The item, when assistive technology listens and reaches it.
QQuickItem *atteint(QObject *objet)
{
    auto *element = qobject_cast<QQuickItem *>(objet);
    if (!element || !QAccessible::isActive() || !QQuickItemPrivate::get(element)->isAccessible)
        return nullptr;
    return element;
}

// Tells assistive technology that the item's children changed. Qt 6.4's AT-SPI bridge answers an
// ObjectReorder with one ChildrenChanged signal per child whose child reference is not wrapped
// in a variant: libatspi rejects each one ("invalid signature siis(so)"), so a screen reader never
// learns that the espace is back after the logout dialog closes (42 rejected signals, measured
// with Orca 43). Its ObjectCreated signal is well formed: one per child says the same
// (tst_acces_espace, dialogueSeul). No fixing version known: kept for all.
void annoncerEnfants(QQuickItem *element)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(element);
    if (!interface)
        return;
    for (int i = 0; i < interface->childCount(); ++i) {
        QAccessibleInterface *enfant = interface->child(i);
        if (!enfant || !enfant->object())
            continue;
        QAccessibleEvent creation(enfant->object(), QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&creation);
    }
}

} // namespace

void installerAccesQuick()
{
    // The factory installed last is asked first.
    QAccessible::removeFactory(fabrique);
    QAccessible::installFactory(fabrique);
}

Acces::Acces(QObject *parent)
    : QObject(parent)
{
}

Acces *Acces::qmlAttachedProperties(QObject *objet)
{
    return new Acces(objet);
}

void Acces::setOccupe(bool occupe)
{
    if (occupe == m_occupe)
        return;
    m_occupe = occupe;
    Q_EMIT occupeChange();
    if (QQuickItem *element = atteint(parent())) {
        QAccessible::State change;
        change.busy = true;
        QAccessibleStateChangeEvent evenement(element, change);
        QAccessible::updateAccessibility(&evenement);
    }
}

void Acces::setMasque(bool masque)
{
    if (masque == m_masque)
        return;
    m_masque = masque;
    Q_EMIT masqueChange();
    if (QQuickItem *element = atteint(parent())) {
        QAccessibleEvent visibilite(element,
                                    masque ? QAccessible::ObjectHide : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&visibilite);
        annoncerEnfants(element);
    }
}

} // namespace orvalune
