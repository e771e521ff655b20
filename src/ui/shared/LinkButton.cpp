/*
 * Makes a flat, frameless push button styled as a link, whose text colour follows the accent
 * colour of the palette it inherits.
 */
#include "ui/shared/LinkButton.h"

#include "ui/shared/Colours.h"
#include "ui/shared/PaletteFollower.h"

#include <QPushButton>

namespace velmorant::ui {

QPushButton *linkButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    // Not auto-default, so it never becomes a dialog's default button when it takes focus.
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    // The style sheet freezes the button's own palette, so the accent is taken from the inherited
    // one. The colour is set only when it differs, because setting the palette sends another
    // palette change and reruns this.
    followPalette(button, [](QWidget *widget) {
        const QColor ink = accentColour(inheritedPalette(widget));
        if (widget->palette().color(QPalette::ButtonText) != ink) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::ButtonText, ink);
            widget->setPalette(palette);
        }
    });
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace velmorant::ui
