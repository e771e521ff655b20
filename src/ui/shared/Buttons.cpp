#include "ui/shared/Buttons.h"

#include "ui/shared/Colours.h"
#include "ui/shared/SymbolCatalog.h"

#include <QPushButton>

namespace velmorant::ui {

QPushButton *borderedButton(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    button->setAutoDefault(false);
    if (!symbol.isEmpty())
        SymbolCatalog::apply(button, symbol);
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
    button->setDefault(false);
    button->setProperty("prominent", true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: palette(highlight); color: palette(highlighted-text); "
                       "border: none; border-radius: 6px; padding: 5px 12px; }"
                       "QPushButton:pressed { background: palette(dark); }"
                       "QPushButton:disabled { background: palette(mid); color: palette(light); }"
                       "QPushButton:focus { border: 2px solid palette(highlighted-text); }"));
}

QPushButton *destructiveButton(const QString &title, const QString &symbol, QWidget *parent)
{
    QPushButton *button = borderedButton(title, QString(), parent);
    if (!symbol.isEmpty()) {
        button->setIcon(SymbolCatalog::icon(symbol, Colours::red));
        button->setProperty("symbolName", symbol);
    }
    makeDestructive(button);
    return button;
}

void makeDestructive(QPushButton *button)
{
    QPalette palette = button->palette();
    // Red that reads on the button and the window around it.
    palette.setColor(QPalette::ButtonText,
        readableColour(Colours::red, { palette.color(QPalette::Button), palette.color(QPalette::Window) }));
    button->setPalette(palette);
    button->setProperty("destructive", true);
}

void setButtonTitle(QAbstractButton *button, const QString &title)
{
    if (button->text() != title)
        button->setText(title);
    if (button->accessibleName() != title)
        button->setAccessibleName(title);
}

} // namespace velmorant::ui
