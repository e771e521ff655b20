#pragma once

#include <QColor>
#include <QPalette>

namespace velmorant::ui {

// The fixed sRGB colours of verdicts, alerts and charts; they stay the same on light and dark palettes.
namespace Colours {
inline const QColor gray(142, 142, 147);
inline const QColor green(52, 199, 89);
inline const QColor orange(255, 149, 0);
inline const QColor red(255, 59, 48);
inline const QColor blue(0, 122, 255);
} // namespace Colours

// A colour named by a presentation; every tint is fixed except `secondary`, which follows the palette.
enum class Tint { gray, green, orange, red, blue, secondary };

QColor tintColour(Tint tint, const QPalette &palette);

} // namespace velmorant::ui
