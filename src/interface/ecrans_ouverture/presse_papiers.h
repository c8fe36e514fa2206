#pragma once

// The system clipboard, for the one text the screens let the user copy. Qt Quick has no
// clipboard type of its own.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvalune {

class PressePapiers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Puts `texte` on the clipboard as plain text; a failure goes unreported.
    Q_INVOKABLE void copier(const QString &texte);
};

} // namespace orvalune
