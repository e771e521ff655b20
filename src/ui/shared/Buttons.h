#pragma once

#include "ui/shared/Colours.h"

#include <QColor>
#include <QList>
#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace velmorant::ui {

// Push buttons with a symbol, titled and named for accessibility by their title; none is a default
// button, so Return in a field never presses one.
QPushButton *borderedButton(const QString &title, const QString &symbol, QWidget *parent);
// The accent-filled one of a screen's main action.
QPushButton *prominentButton(const QString &title, const QString &symbol, QWidget *parent);
// Gives a button made elsewhere the accent-filled look: the highlighted text's colour on the
// accent as a fill (`accentFillColour`), its symbol, if any, in that colour too; it follows the palette.
void makeProminent(QPushButton *button);
// A bordered button whose title is red: it stops, resets or removes something.
QPushButton *destructiveButton(const QString &title, const QString &symbol, QWidget *parent);
// Gives a button made elsewhere (an alert's, say) the red title of a destructive one, readable on
// its face (`readableOnButton`); it follows the palette.
void makeDestructive(QPushButton *button);
// The opaque colours the button's style paints under its title, as it paints its face (a gradient
// gives several); none where the face shows what is behind the button.
QList<QColor> buttonFaceColours(const QAbstractButton &button);
// `ink` readable (`readableColour`) on the button's face as painted and on the palette's button
// colour, and on the window, the base and a card around the button.
QColor readableOnButton(const QColor &ink, const QAbstractButton &button, double ratio = textContrast);
// A new title for a button already shown: its accessible name follows, so a screen reader reads
// what is on the button.
void setButtonTitle(QAbstractButton *button, const QString &title);

} // namespace velmorant::ui
