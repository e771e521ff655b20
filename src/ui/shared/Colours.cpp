/*
 * Resolves named tints to colours and derives colours that keep a WCAG 2 contrast ratio.
 * `luminance` and `contrast` feed `readableColour`, which measures an ink drawn with its alpha
 * over each given background. If any background falls short of the ratio, the ink is walked
 * towards white or black in twenty steps. The palette overloads build their background lists from
 * the window, the base and glass, which is the window with the base over it at `glassOpacity`. The
 * wash variants first blend the tint over those backgrounds.
 */
#include "ui/shared/Colours.h"

#include "ui/shared/StatusPresentation.h"

#include <algorithm>
#include <cmath>

namespace velmorant::ui {

QColor tintColour(Tint tint, const QPalette &palette)
{
    switch (tint) {
    case Tint::gray:
        return Colours::gray;
    case Tint::green:
        return Colours::green;
    case Tint::orange:
        return Colours::orange;
    case Tint::red:
        return Colours::red;
    case Tint::blue:
        return Colours::blue;
    case Tint::secondary:
        break;
    }
    // `Tint::secondary` breaks out of the switch to here, and so does any value outside the
    // enumerators; both get the palette-dependent secondary colour.
    return secondaryColour(palette);
}

namespace {

double luminance(const QColor &colour)
{
    const auto linear = [](float channel) {
        // sRGB channel to linear light: values up to 0.04045 scale linearly and higher ones follow
        // the 2.4 power curve, e.g. 0.5 becomes about 0.214.
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(double first, double second)
{
    // Argument order does not matter; the result runs from 1 for equal luminances to 21 for black
    // against white, (1 + 0.05) / (0 + 0.05).
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

} // namespace

QColor blended(const QColor &bottom, const QColor &top, float opacity)
{
    // Plain per-channel interpolation: opacity 0 gives `bottom`, 1 gives `top`. The result is
    // opaque and `bottom`'s alpha is ignored.
    const auto mix = [opacity](float under, float over) { return under + (over - under) * opacity; };
    return QColor::fromRgbF(
        mix(bottom.redF(), top.redF()), mix(bottom.greenF(), top.greenF()), mix(bottom.blueF(), top.blueF()));
}

QColor glassColour(const QPalette &palette)
{
    return blended(palette.color(QPalette::Window), palette.color(QPalette::Base), glassOpacity);
}

QColor readableColour(const QColor &ink, std::initializer_list<QColor> backgrounds, double ratio)
{
    return readableColour(ink, QList<QColor>(backgrounds), ratio);
}

QColor readableColour(const QColor &ink, const QList<QColor> &backgrounds, double ratio)
{
    // Drawn with its alpha over each background.
    const auto leastContrast = [&](const QColor &colour) {
        // 21 is the highest ratio possible, so the first background always lowers it.
        double least = 21;
        for (const QColor &background : backgrounds) {
            const QColor shown = blended(background, colour, colour.alphaF());
            least = std::min(least, contrast(luminance(shown), luminance(background)));
        }
        return least;
    };
    // An empty background list returns the ink unchanged, alpha included.
    if (backgrounds.isEmpty() || leastContrast(ink) >= ratio)
        return ink;
    // Away from the first background's lightness: towards white on a dark one, black on a light one.
    const QColor opaque = QColor::fromRgbF(ink.redF(), ink.greenF(), ink.blueF());
    // Luminance below 0.18 counts as dark.
    const QColor target = luminance(backgrounds.first()) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 0; step < 20; ++step) {
        // Step 0 is the opaque ink itself and step 19 is 95% of the way to the target; e.g. step 5
        // mixes in 25% of it.
        const QColor candidate = blended(opaque, target, float(step) / 20);
        if (leastContrast(candidate) >= ratio)
            return candidate;
    }
    // When no step reaches the ratio, pure white or black is returned without being checked.
    return target;
}

QColor readableColour(const QColor &ink, const QPalette &palette, double ratio)
{
    return readableColour(
        ink, { palette.color(QPalette::Window), palette.color(QPalette::Base), glassColour(palette) }, ratio);
}

QColor readableOnWash(const QColor &tint, float washOpacity, const QPalette &palette, double ratio)
{
    return readableColour(tint,
        { blended(palette.color(QPalette::Window), tint, washOpacity),
            blended(glassColour(palette), tint, washOpacity) },
        ratio);
}

QColor readableOnTintedWash(const QColor &tint, float washOpacity, const QPalette &palette, double ratio)
{
    // The tinted card is glass with the tint at `glassTintOpacity`; the wash goes over that card,
    // so this is the only background checked.
    const QColor card = blended(glassColour(palette), tint, glassTintOpacity);
    return readableColour(tint, { blended(card, tint, washOpacity) }, ratio);
}

QColor accentColour(const QPalette &palette, double ratio)
{
    return readableColour(palette.color(QPalette::Highlight), palette, ratio);
}

QColor accentFillColour(const QPalette &palette)
{
    // The fill moves away from its text as a text moves away from its background.
    return readableColour(palette.color(QPalette::Highlight), { palette.color(QPalette::HighlightedText) });
}

QColor linkColour(const QPalette &palette)
{
    return readableColour(palette.color(QPalette::Link), palette);
}

} // namespace velmorant::ui
