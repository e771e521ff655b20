#pragma once

#include "ui/shared/ViewStyle.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace velmorant::ui {

class GlassPanel;
class HeaderRowLayout;

// The small pieces every battery card is built from.
namespace BatteryParts {

int symbolSize(const QFont &font);
QLabel *secondaryLabel(const QString &text, TextStyle style, QWidget *parent);
QLabel *wrapped(QLabel *label);

// A symbol and a title on one line, in one font; the symbol in the text's colour unless given.
struct SymbolTitle
{
    QWidget *widget;
    QLabel *symbol;
    QLabel *title;
};

SymbolTitle symbolTitle(const QString &symbol, const QString &title, TextFace face, QWidget *parent,
    std::optional<QColor> colour = std::nullopt);

// A card's header row, starting with its title and symbol in the headline font.
QHBoxLayout *cardHeader(const QString &symbol, const QString &title, QWidget *content);
// The same with buttons added at its trailing edge, which go under the title where the card is narrow.
HeaderRowLayout *cardHeaderWithButtons(const QString &symbol, const QString &title, QWidget *content);

// Buttons are named by their card and their title without blanks: "BatteryMonitorCard.ShowinFolder".
QPushButton *button(const QString &title, const QString &card, QWidget *parent);
// A shared button named by its card, as `button` names its own.
QPushButton *named(QPushButton *result, const QString &card);
QPushButton *linkButton(const QString &title, const QString &card, QWidget *parent);

GlassPanel *card(const QString &identifier, QWidget *content, QWidget *parent);

} // namespace BatteryParts

} // namespace velmorant::ui
