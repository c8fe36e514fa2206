#pragma once

// Whether the last input came from the keyboard: what decides if a focus ring is drawn. A key
// press sets it; a press of the mouse, a finger or a pen clears it; with no input yet (at
// launch) it is clear. Watched application-wide, so that every window and popup agrees; the same
// watch gives Return and Enter on a button to activation.h.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace orvalune {

class ModeClavier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool actif READ actif NOTIFY actifChange)
public:
    // The one instance, made on first use and owned by the application object.
    [[nodiscard]] static ModeClavier *instance();
    static ModeClavier *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool actif() const { return m_actif; }

Q_SIGNALS:
    void actifChange();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    explicit ModeClavier(QObject *parent);
    void changer(bool actif);

    bool m_actif = false;
};

} // namespace orvalune
