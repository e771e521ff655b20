#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace velmorant::ui {

// A link-styled push button: its title in the accent colour, no frame or padding, leading
// aligned; titled and named for accessibility by its title, never a default button.
QPushButton *linkButton(const QString &title, QWidget *parent);

} // namespace velmorant::ui
