#include "presse_papiers.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvalune {

void PressePapiers::copier(const QString &texte)
{
    if (QClipboard *pressePapiers = QGuiApplication::clipboard())
        pressePapiers->setText(texte);
}

} // namespace orvalune
