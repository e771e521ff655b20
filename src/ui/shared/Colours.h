#pragma once

#include <QColor>
#include <QList>
#include <QPalette>

#include <initializer_list>

namespace velmorant::ui {

// The fixed sRGB colours of verdicts, alerts and charts; they stay the same on light and dark palettes.
namespace Colours {
inline const QColor gray(142, 142, 147);
inline const QColor green(52, 199, 89);
inline const QColor orange(255, 149, 0);
inline const QColor red(255, 59, 48);
inline const QColor blue(0, 122, 255);
} // namespace Colours

// A colour named by a presentation; every tint is fixed except `secondary`, which follows the palette.
enum class Tint { gray, green, orange, red, blue, secondary };

QColor tintColour(Tint tint, const QPalette &palette);

// `top` drawn at `opacity` over an opaque `bottom`.
QColor blended(const QColor &bottom, const QColor &top, float opacity);

// Glass is the base colour at this opacity over what lies behind it; a tinted card adds its tint
// at `glassTintOpacity`.
constexpr float glassOpacity = 0.8f;
constexpr float glassTintOpacity = 0.08f;
// The opaque colour of untinted glass over the window: what a card's texts are read against.
QColor glassColour(const QPalette &palette);

// The least contrast (WCAG 2) of body text, and of headlines and symbols, against their background.
constexpr double textContrast = 4.5;
constexpr double symbolContrast = 3.0;
// `ink`, drawn with its alpha, where it stands out by `ratio` from every background; else made
// opaque and moved towards white on a dark background, or black on a light one, until it does.
QColor readableColour(const QColor &ink, std::initializer_list<QColor> backgrounds, double ratio = textContrast);
QColor readableColour(const QColor &ink, const QList<QColor> &backgrounds, double ratio = textContrast);
// On the palette's window, base and glass alike.
QColor readableColour(const QColor &ink, const QPalette &palette, double ratio = textContrast);
// A tint as text on a wash of itself at `washOpacity` over the window or a card (a status capsule).
QColor readableOnWash(const QColor &tint, float washOpacity, const QPalette &palette, double ratio = textContrast);
// ... over a card tinted with the same tint.
QColor readableOnTintedWash(
    const QColor &tint, float washOpacity, const QPalette &palette, double ratio = textContrast);
// The accent (the highlight colour) as text or a symbol on the window or a card.
QColor accentColour(const QPalette &palette, double ratio = textContrast);
// The accent as a fill under text in the highlighted text's colour (a prominent button): the
// highlight, deepened (or lightened, under dark text) until that text reads on it.
QColor accentFillColour(const QPalette &palette);
// The palette's link colour as text in a label on the window or a card.
QColor linkColour(const QPalette &palette);

} // namespace velmorant::ui
