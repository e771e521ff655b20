/*
 * Provides the factory helpers the battery cards share: secondary and wrapping labels, a
 * symbol-and-title row, header layouts, named buttons and the glass panel that frames a card. Each
 * helper returns what it creates, parented as its arguments say, so calls can nest, as in
 * wrapped(secondaryLabel(…)). Every button helper names its button from the card identifier and
 * the title with its blanks removed.
 */
#include "ui/screens/BatteryParts.h"

#include "ui/screens/BatteryHelpButton.h"
#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/HeaderRowLayout.h"
#include "ui/shared/LinkButton.h"
#include "ui/shared/SymbolCatalog.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace velmorant::ui::BatteryParts {

int symbolSize(const QFont &font)
{
    // The symbol's edge equals the font's line height, so a symbol matches text set in that font.
    return QFontMetrics(font).height();
}

QLabel *secondaryLabel(const QString &text, TextStyle style, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, style, parent);
    ViewStyle::applySecondary(label);
    return label;
}

QLabel *wrapped(QLabel *label)
{
    label->setWordWrap(true);
    // AlignLeading follows the layout direction, so right-to-left layouts align to the right.
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

SymbolTitle symbolTitle(
    const QString &symbol, const QString &title, TextFace face, QWidget *parent, std::optional<QColor> colour)
{
    auto *widget = new QWidget(parent);
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(widget);
    auto *text = new QLabel(title, widget);
    // Plain text format keeps titles from being read as rich text.
    text->setTextFormat(Qt::PlainText);
    Typography::setFont(text, face);
    const QFont font = Typography::font(face);
    // With a colour, the icon takes exactly that colour and the text takes readableColour's
    // adjustment of it against the widget's palette. Without one, the icon uses SymbolCatalog's
    // default colour.
    if (colour) {
        SymbolCatalog::apply(icon, symbol, symbolSize(font), *colour);
        ViewStyle::applyColour(text, readableColour(*colour, widget->palette()));
    } else {
        SymbolCatalog::apply(icon, symbol, symbolSize(font));
    }
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    return { widget, icon, text };
}

HeaderRowLayout *cardHeaderWithButtons(const QString &symbol, const QString &title, QWidget *content)
{
    auto *header = new HeaderRowLayout(8);
    header->setLineSpacing(10);
    header->addWidget(symbolTitle(symbol, title, TextStyle::headline, content).widget);
    return header;
}

QHBoxLayout *cardHeader(const QString &symbol, const QString &title, QWidget *content)
{
    auto *header = new QHBoxLayout;
    header->addWidget(symbolTitle(symbol, title, TextStyle::headline, content).widget);
    return header;
}

QPushButton *button(const QString &title, const QString &card, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    // remove works on a copy, so the visible title keeps its blanks: "Show in Folder" names
    // "BatteryMonitorCard.ShowinFolder".
    button->setObjectName(card + QLatin1Char('.') + QString(title).remove(QLatin1Char(' ')));
    button->setAccessibleName(title);
    // Without auto-default, the button does not become the default button when it takes focus, so
    // Enter does not press it.
    button->setAutoDefault(false);
    return button;
}

QPushButton *named(QPushButton *result, const QString &card)
{
    // The name is taken from the button's current text, so the text must already be set.
    result->setObjectName(card + QLatin1Char('.') + QString(result->text()).remove(QLatin1Char(' ')));
    return result;
}

QPushButton *linkButton(const QString &title, const QString &card, QWidget *parent)
{
    // Qualifying with ui:: reaches the shared linkButton; an unqualified call here would resolve
    // to this function itself.
    return named(ui::linkButton(title, parent), card);
}

GlassPanel *card(const QString &identifier, QWidget *content, QWidget *parent)
{
    // The parent may be null, as both card builders pass nullptr.
    auto *panel = new GlassPanel(parent);
    panel->setObjectName(identifier);
    panel->setContent(content);
    return panel;
}

} // namespace velmorant::ui::BatteryParts
