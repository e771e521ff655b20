#include "ui/shared/ViewStyle.h"

#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"

#include <QApplication>
#include <QLabel>

namespace velmorant::ui {

void ViewStyle::applySecondary(QLabel *label)
{
    // From the text colour the label inherits: its own may be another one by now (an error's red).
    const QWidget *parent = label->parentWidget();
    applyColour(label, secondaryColour(parent ? parent->palette() : QApplication::palette(label)));
}

void ViewStyle::applyColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *ViewStyle::label(const QString &text, TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // outside text never turns into markup
    label->setFont(Typography::font(style));
    return label;
}

QLabel *ViewStyle::label(const QString &text, TextStyle style, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // outside text never turns into markup
    label->setFont(Typography::font(style, weight));
    return label;
}

QPixmap ViewStyle::symbolPixmap(const QString &symbol, int size, const QColor &colour)
{
    return SymbolCatalog::icon(symbol, colour).pixmap(size, size);
}

} // namespace velmorant::ui
