#pragma once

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
// Gives a button made elsewhere the accent-filled look; its symbol, if any, in the highlighted text's colour.
void makeProminent(QPushButton *button);
// A bordered button whose title is red: it stops, resets or removes something.
QPushButton *destructiveButton(const QString &title, const QString &symbol, QWidget *parent);
// Gives a button made elsewhere (an alert's, say) the red title of a destructive one.
void makeDestructive(QPushButton *button);
// A new title for a button already shown: its accessible name follows, so a screen reader reads
// what is on the button.
void setButtonTitle(QAbstractButton *button, const QString &title);

} // namespace velmorant::ui
