#pragma once

// What Qt Quick's own accessibility does not tell assistive technology, added in one place: an
// accessibility factory for the Qt Quick items that an item's QML already exposes, whose state
// adds what Qt 6.4 leaves out (a disabled item's `disabled`, a busy item's `busy`).

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvalune {

// Puts the factory in front of Qt Quick's. Call once, before the first window: an item's
// interface is made once, by the factory in front when it is first asked for.
void installerAccesQuick();

// `Occupation.occupe: true` on an item that assistive technology reaches: the item reports
// itself busy (QAccessible::State::busy) and the change is sent as it happens. Qt Quick's
// `Accessible` has no busy state.
class Occupation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Occupation is an attached property")
    QML_ATTACHED(Occupation)
    Q_PROPERTY(bool occupe READ occupe WRITE setOccupe NOTIFY occupeChange FINAL)
public:
    explicit Occupation(QObject *parent);
    static Occupation *qmlAttachedProperties(QObject *objet);

    [[nodiscard]] bool occupe() const { return m_occupe; }
    void setOccupe(bool occupe);

Q_SIGNALS:
    void occupeChange();

private:
    bool m_occupe = false;
};

} // namespace orvalune
