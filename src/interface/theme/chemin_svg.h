#pragma once

#include <QPainterPath>
#include <QStringView>

#include <optional>

namespace orvalune {

// The path of an SVG `d` attribute (M, L, H, V, C, A, Z, absolute or relative; implicit repeats of
// a command's arguments). Qt 6.4 exports no parser of it: Qt Quick's is private and not exported,
// and Qt SVG would load a whole library for a few icons. Nothing when the text is malformed, so
// that a typo in a drawing shows as a missing icon in its test rather than a partial one.
[[nodiscard]] std::optional<QPainterPath> cheminSvg(QStringView donnees);

} // namespace orvalune
