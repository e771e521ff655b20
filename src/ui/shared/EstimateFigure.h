#pragma once

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace velmorant::ui {

// One figure of an estimate, "Cash" or "Store Credit": its caption over its amount, 3 apart. Each
// screen makes the amount label in its own size.
QVBoxLayout *estimateFigureStack(QLabel *caption, QLabel *amount);

// The figure in a column of its own named `identifier`, the caption small and secondary.
QWidget *estimateFigure(const QString &caption, const QString &identifier, QLabel *amount, QWidget *parent);

// Shows the amount in a figure made by estimateFigure; the column reads "Cash £1,234.00" to
// assistive technology.
void setEstimateFigureAmount(QWidget *figure, QLabel *amount, const QString &text);

} // namespace velmorant::ui
