#pragma once

// The light selection click that acknowledges a key of the keypad: through the platform on
// Android, nothing on desktops.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvalune {

class RetourHaptique : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE void selection();

Q_SIGNALS:
    // Each click asked for, whatever the platform makes of it.
    void selectionDonnee();
};

} // namespace orvalune
