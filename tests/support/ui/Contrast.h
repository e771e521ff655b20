#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmorant::test {

// WCAG 2's relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// WCAG 2's contrast ratio, 1 to 21.
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// `colour` drawn with its alpha over an opaque `background`.
inline QColor over(const QColor &colour, const QColor &background)
{
    const double alpha = colour.alphaF();
    const auto mix = [&](double top, double bottom) { return alpha * top + (1 - alpha) * bottom; };
    return QColor::fromRgbF(float(mix(colour.redF(), background.redF())),
        float(mix(colour.greenF(), background.greenF())), float(mix(colour.blueF(), background.blueF())));
}

// The share of the picture's opaque pixels whose colour stands out from `background` by `ratio` or more
// (0 for a picture without opaque pixels).
inline double shareStandingOut(const QImage &picture, const QColor &background, double ratio = 3.0)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int standingOut = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() != 255)
                continue;
            ++opaque;
            if (contrastRatio(pixel, background) >= ratio)
                ++standingOut;
        }
    }
    return opaque == 0 ? 0.0 : double(standingOut) / opaque;
}

// The picture drawn over a plain background, `scale` times larger, for people to look at.
inline QImage onBackground(const QImage &picture, const QColor &background, int scale)
{
    QImage out(picture.size() * scale, QImage::Format_ARGB32);
    out.fill(background);
    QPainter(&out).drawImage(out.rect(), picture);
    return out;
}

} // namespace velmorant::test
