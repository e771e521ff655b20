/*
 * Builds an estimate figure. estimateFigure makes a named column with a secondary caption label
 * above an amount label that the caller supplies. estimateFigureStack stacks the two with no
 * margins and a spacing of 3. The caption text is stored on the column as a dynamic property, and
 * setEstimateFigureAmount reads it back so the column's accessible name pairs that caption with
 * the latest amount.
 */
#include "ui/shared/EstimateFigure.h"

#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

namespace velmorant::ui {

namespace {

const char *const figureCaption = "estimateFigureCaption";

} // namespace

QVBoxLayout *estimateFigureStack(QLabel *caption, QLabel *amount)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(caption);
    layout->addWidget(amount);
    return layout;
}

QWidget *estimateFigure(const QString &caption, const QString &identifier, QLabel *amount, QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setObjectName(identifier);
    column->setProperty(figureCaption, caption);
    QLabel *title = ViewStyle::label(caption, TextStyle::caption, QFont::Medium, column);
    ViewStyle::applySecondary(title);
    column->setLayout(estimateFigureStack(title, amount));
    return column;
}

void setEstimateFigureAmount(QWidget *figure, QLabel *amount, const QString &text)
{
    setTextIfChanged(amount, text);
    figure->setAccessibleName(figure->property(figureCaption).toString() + QLatin1Char(' ') + text);
}

} // namespace velmorant::ui
