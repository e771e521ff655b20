#pragma once

#include "ui/shared/Typography.h"

#include <QColor>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace velmorant::ui {

// Small helpers the shared views style their labels with.
namespace ViewStyle {

// Text in the palette's text colour at the secondary opacity.
void applySecondary(QLabel *label);
void applyColour(QLabel *label, const QColor &colour);
// Rich text whose links are drawn in the palette's link colour made readable on the window, the
// base and a card (`linkColour`), also after the palette changes. A label's own link colour is
// not what its links are drawn in: the text takes the application's when it is set.
void setLinkedText(QLabel *label, const QString &html);
// A label in a text style, optionally with another weight.
QLabel *label(const QString &text, TextStyle style, QWidget *parent = nullptr);
QLabel *label(const QString &text, TextStyle style, QFont::Weight weight, QWidget *parent = nullptr);
// The symbol painted in one colour.
QPixmap symbolPixmap(const QString &symbol, int size, const QColor &colour);

} // namespace ViewStyle

} // namespace velmorant::ui
