/*
 * Makes the application's push buttons and gives them their looks: a prominent button gets an
 * accent-filled style sheet, and a destructive one gets a red title and symbol whose red is
 * adjusted to be readable. Both looks are applied through a callback given to followPalette, and
 * each callback compares before it sets anything, so running it again with the same colours
 * changes nothing. The red is checked against the colours the style actually paints on the
 * button's face, which are sampled by drawing its bevel into an image.
 */
#include "ui/shared/Buttons.h"

#include "ui/shared/Colours.h"
#include "ui/shared/PaletteFollower.h"
#include "ui/shared/SymbolCatalog.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace velmorant::ui {

QPushButton *borderedButton(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    // Not auto-default, so focusing this button does not make it the default that Return presses.
    button->setAutoDefault(false);
    if (!symbol.isEmpty())
        SymbolCatalog::apply(button, symbol);
    // A fixed size policy keeps the button at its size hint in any layout.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QPushButton *prominentButton(const QString &title, const QString &symbol, QWidget *parent)
{
    QPushButton *button = borderedButton(title, symbol, parent);
    makeProminent(button);
    return button;
}

void makeProminent(QPushButton *button)
{
    const QString symbol = button->property("symbolName").toString();
    if (!symbol.isEmpty())
        SymbolCatalog::apply(button, symbol, QPalette::HighlightedText);
    // Cleared here as well, because a button made elsewhere may have been made the default.
    button->setDefault(false);
    button->setProperty("prominent", true);
    followPalette(button, [](QWidget *widget) {
        // Colours from the palette around the button: a style sheet's palette() is the button's own, as it was.
        const QPalette palette = inheritedPalette(widget);
        const QString sheet
            = QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; "
                             "padding: 5px 12px; }"
                             "QPushButton:pressed { background: %3; }"
                             "QPushButton:disabled { background: %4; color: %5; }"
                             "QPushButton:focus { border: 2px solid %2; }")
                  .arg(accentFillColour(palette).name(), palette.color(QPalette::HighlightedText).name(),
                      palette.color(QPalette::Dark).name(), palette.color(QPalette::Mid).name(),
                      palette.color(QPalette::Light).name());
        // Compared first because setting a style sheet polishes the widget again, even when the
        // sheet is the same.
        if (widget->styleSheet() != sheet)
            widget->setStyleSheet(sheet);
    });
}

QPushButton *destructiveButton(const QString &title, const QString &symbol, QWidget *parent)
{
    // The symbol is only stored here; makeDestructive draws it in its red, so the icon is made
    // only in its final colour.
    QPushButton *button = borderedButton(title, QString(), parent);
    if (!symbol.isEmpty())
        button->setProperty("symbolName", symbol);
    makeDestructive(button);
    return button;
}

void makeDestructive(QPushButton *button)
{
    button->setProperty("destructive", true);
    followPalette(button, [](QWidget *widget) {
        auto *button = static_cast<QPushButton *>(widget);
        // Red adjusted until it is readable on every background the button may show; the title
        // uses the default text contrast, and the symbol uses symbolContrast.
        const QColor ink = readableOnButton(Colours::red, *button);
        if (button->palette().color(QPalette::ButtonText) != ink) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, ink);
            button->setPalette(palette);
        }
        // The symbol in red too, readable as a symbol; drawn again only when its colour changes.
        const QString symbol = button->property("symbolName").toString();
        const QColor symbolInk = readableOnButton(Colours::red, *button, symbolContrast);
        // The last ink is kept in a property, so the icon is made again only when that colour
        // changes.
        if (!symbol.isEmpty() && button->property("symbolColour").value<QColor>() != symbolInk) {
            button->setProperty("symbolColour", symbolInk);
            button->setIcon(SymbolCatalog::icon(symbol, symbolInk));
        }
    });
}

QList<QColor> buttonFaceColours(const QAbstractButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    // The option is filled as the button's own painting would fill it, so the bevel drawn matches
    // the one on screen.
    option.state |= button.isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    if (const auto *push = qobject_cast<const QPushButton *>(&button)) {
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
    }
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // At least 16 by 16, so a button with a tiny size hint still gives pixels to sample.
    option.rect = QRect(QPoint(0, 0), button.sizeHint().expandedTo(QSize(16, 16)));

    QImage face(option.rect.size(), QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    // Only the bevel is drawn, without the label, so no sampled pixel belongs to the title or the
    // icon.
    button.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &button);
    painter.end();

    // Down the title's line in the contents, at a quarter, half and three quarters across: a
    // style's light edge above it is no background of the title.
    const QRect contents
        = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button) & face.rect();
    const int lineHeight = button.fontMetrics().height();
    const QRect line
        = QRect(contents.left(), contents.center().y() - lineHeight / 2, contents.width(), lineHeight) & contents;
    QList<QColor> colours;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        for (const int x : { line.left() + line.width() / 4, line.center().x(), line.left() + line.width() * 3 / 4 }) {
            const QColor pixel = face.pixelColor(x, y);
            // Only fully opaque pixels count, since a translucent one would blend with whatever is
            // behind the button; repeated colours are dropped, so a flat face gives a single
            // colour.
            if (pixel.alpha() == 255 && !colours.contains(pixel))
                colours.append(pixel);
        }
    }
    return colours;
}

QColor readableOnButton(const QColor &ink, const QAbstractButton &button, double ratio)
{
    const QPalette palette = button.palette();
    // The palette's button colour comes first, then the painted face, then the window, the base
    // and the glass colour of a card that may surround the button.
    QList<QColor> backgrounds { palette.color(QPalette::Button) };
    backgrounds << buttonFaceColours(button) << palette.color(QPalette::Window) << palette.color(QPalette::Base)
                << glassColour(palette);
    return readableColour(ink, backgrounds, ratio);
}

void setButtonTitle(QAbstractButton *button, const QString &title)
{
    // Each value is set only when it differs, so an unchanged title triggers no change events.
    if (button->text() != title)
        button->setText(title);
    if (button->accessibleName() != title)
        button->setAccessibleName(title);
}

} // namespace velmorant::ui
