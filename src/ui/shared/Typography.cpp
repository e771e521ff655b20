#include "ui/shared/Typography.h"

#include <QApplication>

namespace velmorant::ui {

namespace {

struct StyleMetrics
{
    qreal points; // size on a 13-point body
    QFont::Weight weight;
};

StyleMetrics metrics(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return { 26, QFont::Normal };
    case TextStyle::title:
        return { 22, QFont::Normal };
    case TextStyle::title2:
        return { 17, QFont::Normal };
    case TextStyle::title3:
        return { 15, QFont::Normal };
    case TextStyle::headline:
        return { 13, QFont::Bold };
    case TextStyle::body:
        return { 13, QFont::Normal };
    case TextStyle::callout:
        return { 12, QFont::Normal };
    case TextStyle::subheadline:
        return { 11, QFont::Normal };
    case TextStyle::caption:
        return { 10, QFont::Normal };
    case TextStyle::caption2:
        return { 10, QFont::Medium };
    }
    return { 13, QFont::Normal };
}

constexpr qreal bodyPoints = 13;
constexpr qreal smallestPoints = 8;

} // namespace

QFont Typography::font(TextStyle style, const QFont &body)
{
    const StyleMetrics styleMetrics = metrics(style);
    QFont font = body;
    const qreal scale = styleMetrics.points / bodyPoints;
    if (body.pointSizeF() > 0) {
        font.setPointSizeF(std::max(smallestPoints, body.pointSizeF() * scale));
    } else if (body.pixelSize() > 0) {
        // Eight points at 96 dots per inch.
        font.setPixelSize(std::max(11, qRound(body.pixelSize() * scale)));
    }
    font.setWeight(styleMetrics.weight);
    return font;
}

QFont Typography::font(TextStyle style)
{
    return font(style, QApplication::font());
}

QFont Typography::font(TextStyle style, QFont::Weight weight)
{
    QFont styled = font(style);
    styled.setWeight(weight);
    return styled;
}

} // namespace velmorant::ui
