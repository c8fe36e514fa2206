#pragma once

// What Qt Quick's own accessibility does not tell assistive technology, added in one place: an
// accessibility factory for the Qt Quick items that an item's QML already exposes, whose
// interfaces add what Qt 6.4 leaves out (a disabled item's `disabled`, a modal dialog's `modal`,
// a busy item's `busy`, a part of the screen left out as a whole, a button's Press that acts).

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvalune {

// Puts the factory in front of Qt Quick's. Call once, before the first window: an item's
// interface is made once, by the factory in front when it is first asked for.
void installerAccesQuick();

// Attached to an item that assistive technology reaches:
// - `Acces.occupe: true`: the item reports itself busy (QAccessible::State::busy); Qt Quick's
//   `Accessible` has no busy state.
// - `Acces.masque: true`: the item and everything in it leave what assistive technology reads
//   (no children, invisible), as behind a modal dialog; `Accessible.ignored` only drops the
//   item itself and offers its children in its place.
// Each change is sent to assistive technology as it happens.
class Acces : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acces is an attached property")
    // Qualified: qmltyperegistrar (6.4) writes the name as given, and qmllint finds no
    // unqualified `Acces` among the module's types.
    QML_ATTACHED(orvalune::Acces)
    Q_PROPERTY(bool occupe READ occupe WRITE setOccupe NOTIFY occupeChange FINAL)
    Q_PROPERTY(bool masque READ masque WRITE setMasque NOTIFY masqueChange FINAL)
public:
    explicit Acces(QObject *parent);
    static Acces *qmlAttachedProperties(QObject *objet);

    [[nodiscard]] bool occupe() const { return m_occupe; }
    void setOccupe(bool occupe);
    [[nodiscard]] bool masque() const { return m_masque; }
    void setMasque(bool masque);

Q_SIGNALS:
    void occupeChange();
    void masqueChange();

private:
    bool m_occupe = false;
    bool m_masque = false;
};

} // namespace orvalune
