#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>

namespace velmorant::ui {

// A refresh sets a label's text only when it differs: the same text set again drops a selection in it.
inline void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

// Buttons are named by their block and their title without blanks: "OrdersSummaryPanel.ReviewusonTrustpilot".
inline void setBlockObjectName(QAbstractButton *button, const QString &block)
{
    button->setObjectName(block + QLatin1Char('.') + QString(button->text()).remove(QLatin1Char(' ')));
}

} // namespace velmorant::ui
