#pragma once

// How values reach QML: an absent value as a null QVariant (QML sees null), lists of gadgets as
// QVariantLists.

#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace orvalune {

template <typename T>
[[nodiscard]] QVariant versQml(const std::optional<T> &valeur)
{
    return valeur ? QVariant::fromValue(*valeur) : QVariant();
}

template <typename T>
[[nodiscard]] QVariantList versListeQml(const QList<T> &liste)
{
    QVariantList resultat;
    resultat.reserve(liste.size());
    for (const T &element : liste)
        resultat.append(QVariant::fromValue(element));
    return resultat;
}

} // namespace orvalune
