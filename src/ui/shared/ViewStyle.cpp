#include "ui/shared/ViewStyle.h"

#include "ui/shared/Colours.h"
#include "ui/shared/PaletteFollower.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"

#include <QLabel>

namespace velmorant::ui {

namespace {

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void setSecondaryColour(QLabel *label)
{
    // From the text colour the label inherits: its own may be another one by now (an error's red).
    const QColor colour = secondaryColour(inheritedPalette(label));
    if (label->palette().color(QPalette::WindowText) != colour)
        setTextColour(label, colour);
}

constexpr const char *secondaryProperty = "secondaryText";

} // namespace

void ViewStyle::applySecondary(QLabel *label)
{
    // Kept secondary when the palette changes (the desktop turning dark): its colour is its own, so
    // it would otherwise stay the old palette's.
    label->setProperty(secondaryProperty, true);
    followPalette(label, [](QWidget *widget) { setSecondaryColour(static_cast<QLabel *>(widget)); });
}

void ViewStyle::applyColour(QLabel *label, const QColor &colour)
{
    // A label given its own colour is no longer kept secondary.
    if (label->property(secondaryProperty).toBool()) {
        label->setProperty(secondaryProperty, QVariant());
        followPalette(label, [](QWidget *) {});
    }
    setTextColour(label, colour);
}

void ViewStyle::setLinkedText(QLabel *label, const QString &html)
{
    label->setTextFormat(Qt::RichText);
    followPalette(label, [html](QWidget *widget) {
        auto *label = static_cast<QLabel *>(widget);
        const QColor link = linkColour(inheritedPalette(label));
        const QString text = QStringLiteral("<style>a { color: %1; }</style>").arg(link.name()) + html;
        if (label->text() != text)
            label->setText(text);
        if (label->palette().color(QPalette::Link) != link) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::Link, link);
            label->setPalette(palette);
        }
    });
}

QLabel *ViewStyle::label(const QString &text, TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // outside text never turns into markup
    Typography::setFont(label, style);
    return label;
}

QLabel *ViewStyle::label(const QString &text, TextStyle style, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // outside text never turns into markup
    Typography::setFont(label, { style, weight });
    return label;
}

QPixmap ViewStyle::symbolPixmap(const QString &symbol, int size, const QColor &colour)
{
    return SymbolCatalog::icon(symbol, colour).pixmap(size, size);
}

} // namespace velmorant::ui
