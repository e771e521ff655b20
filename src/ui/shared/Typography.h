#pragma once

#include <QFont>

namespace velmorant::ui {

// The interface's text styles, scaled from the desktop's body font.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, caption, caption2 };

namespace Typography {

// The style's font over the given body font (the application font by default): its size scaled,
// never below 8 points, and its weight.
QFont font(TextStyle style, const QFont &body);
QFont font(TextStyle style);
// The same with another weight ("semibold" is QFont::DemiBold, "medium" QFont::Medium).
QFont font(TextStyle style, QFont::Weight weight);

} // namespace Typography

} // namespace velmorant::ui
