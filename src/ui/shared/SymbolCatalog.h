#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;

namespace velmorant::ui {

// The interface's symbols ("arrow.clockwise") as icons of the desktop's theme, recoloured with the
// palette so symbolic icons stay visible on dark themes; a symbol the theme lacks is drawn as a
// glyph in a circle. Widgets showing one carry its name in the property "symbolName".
namespace SymbolCatalog {

// Every symbol the catalogue knows.
QStringList symbols();
bool contains(const QString &symbol);
// The theme icon a symbol maps to; empty for a drawn one or an unknown symbol.
QString themeName(const QString &symbol);
// The glyph drawn for a symbol the theme lacks; empty otherwise.
QString drawnGlyph(const QString &symbol);

// Adds $XDG_DATA_DIRS/icons to the icon search paths and picks "Adwaita" when the platform names
// no theme or only "hicolor". Called by the first icon(); safe to call again.
void setUpIconTheme();

// The icon, painted in the palette's colour for the role (in the selected mode, the highlighted
// text's); null for an unknown symbol.
QIcon icon(const QString &symbol, QPalette::ColorRole role = QPalette::WindowText);
// The icon in a fixed colour (the battery screen's green, orange, red), faded when disabled.
QIcon icon(const QString &symbol, const QColor &colour);

// Sets the icon and the "symbolName" property.
void apply(QAbstractButton *button, const QString &symbol, QPalette::ColorRole role = QPalette::WindowText);
void apply(QLabel *label, const QString &symbol, int size, QPalette::ColorRole role = QPalette::WindowText);
void apply(QLabel *label, const QString &symbol, int size, const QColor &colour);

} // namespace SymbolCatalog

} // namespace velmorant::ui
