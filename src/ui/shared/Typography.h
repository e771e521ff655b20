#pragma once

#include <QFont>
#include <QSize>

#include <functional>

class QWidget;

namespace velmorant::ui {

// The interface's text styles, scaled from the desktop's body font.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, caption, caption2 };

// A size and weight of text: `points` is the size on a 13-point body.
struct TextFace
{
    TextFace(TextStyle style);
    TextFace(TextStyle style, QFont::Weight weight);
    TextFace(qreal points, QFont::Weight weight);

    qreal points;
    QFont::Weight weight;
};

namespace Typography {

// The face's font over the given body font (the application font by default): its size scaled,
// never below 8 points, and its weight.
QFont font(TextFace face, const QFont &body);
QFont font(TextFace face);
// The same with another weight ("semibold" is QFont::DemiBold, "medium" QFont::Medium).
QFont font(TextStyle style, QFont::Weight weight);

// Calls `apply` now, and again each time the desktop changes the application font while `widget`
// lives.
void follow(QWidget *widget, std::function<void()> apply);
// Gives the widget the face's font and keeps it when the desktop changes the application font.
void setFont(QWidget *widget, TextFace face);

// How many times taller the body font's lines are than those of the 9-point reference the
// interface's pixel sizes are drawn for; never below 1.
qreal scale();
// A length or size drawn for the reference font, grown by `scale()`.
int scaled(int pixels);
QSize scaled(QSize size);
// A widget's fixed or least size drawn for the reference font, kept grown with the desktop's font.
void setFixedWidth(QWidget *widget, int pixels);
void setFixedHeight(QWidget *widget, int pixels);
void setFixedSize(QWidget *widget, QSize size);
void setMinimumWidth(QWidget *widget, int pixels);

} // namespace Typography

} // namespace velmorant::ui
