/*
 * Maps each TextStyle to a size and weight meant for a 13-point body, and makes real fonts by
 * scaling the application font by the same ratio. scale() compares the body font's line height
 * with a 9-point reference and caches the result per font; scaled() and the setFixed/setMinimum
 * helpers grow pixel lengths by it. follow() runs a setter now and again on every
 * QGuiApplication::fontChanged. The connection uses the widget as its context, so it ends when the
 * widget is destroyed. The font and size helpers rebuild their values inside the setter, so a
 * desktop font change reaches them too.
 */
#include "ui/shared/Typography.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>

namespace velmorant::ui {

namespace {

TextFace styleFace(TextStyle style)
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
    // Reached only for a value outside the enum, since every named style returns above; such a
    // value gets the body face.
    return { 13, QFont::Normal };
}

constexpr qreal bodyPoints = 13;
constexpr qreal smallestPoints = 8;
constexpr qreal referencePoints = 9;

} // namespace

TextFace::TextFace(TextStyle style)
    : TextFace(styleFace(style))
{
}

// Keeps the style's size and replaces only its weight.
TextFace::TextFace(TextStyle style, QFont::Weight weight)
    : TextFace(styleFace(style).points, weight)
{
}

TextFace::TextFace(qreal points, QFont::Weight weight)
    : points(points)
    , weight(weight)
{
}

QFont Typography::font(TextFace face, const QFont &body)
{
    QFont font = body;
    // The size is a ratio of the body: largeTitle is 26/13 = 2, so an 11-point body gives 22
    // points; caption on a 9-point body gives 6.9, raised to 8.
    const qreal scale = face.points / bodyPoints;
    // Qt reports a point size of -1 for a font sized in pixels, hence the pixel branch. A font
    // with neither size keeps the body's size.
    if (body.pointSizeF() > 0) {
        font.setPointSizeF(std::max(smallestPoints, body.pointSizeF() * scale));
    } else if (body.pixelSize() > 0) {
        // Eight points at 96 dots per inch.
        font.setPixelSize(std::max(11, qRound(body.pixelSize() * scale)));
    }
    // The weight is set regardless of the size branch, so even an unsized body gets the face's
    // weight.
    font.setWeight(face.weight);
    return font;
}

QFont Typography::font(TextFace face)
{
    // Reads the application font at call time; a widget must use setFont or follow to get a new
    // font when the desktop's font changes.
    return font(face, QApplication::font());
}

QFont Typography::font(TextStyle style, QFont::Weight weight)
{
    return font(TextFace(style, weight));
}

void Typography::follow(QWidget *widget, std::function<void()> apply)
{
    // Runs once at once, so the widget is styled before it is first shown, not only after a font
    // change.
    apply();
    QObject::connect(qGuiApp, &QGuiApplication::fontChanged, widget, [apply = std::move(apply)] { apply(); });
}

void Typography::setFont(QWidget *widget, TextFace face)
{
    // Recomputes font(face) on each call, so every font change rescales it from the new
    // application font.
    follow(widget, [widget, face] { widget->setFont(font(face)); });
}

qreal Typography::scale()
{
    // Layouts ask on every pass: measured again only for another font.
    static QFont measured;
    // Zero means not measured yet, so the first call always measures.
    static qreal factor = 0;
    const QFont body = QApplication::font();
    // The cache is a single slot: switching between two fonts measures again on each switch.
    if (factor > 0 && body == measured)
        return factor;
    // The reference copies the body's family and style and changes only its size, so the ratio
    // compares sizes alone.
    QFont reference = body;
    if (body.pointSizeF() > 0)
        reference.setPointSizeF(referencePoints);
    else
        reference.setPixelSize(12); // nine points at 96 dots per inch
    measured = body;
    // For example, if body lines are 18 high and the reference's 13.5, the factor is 1.33 and
    // scaled(30) gives 40. A body smaller than the reference is clamped to 1, so layouts never
    // shrink.
    factor = std::max<qreal>(1, QFontMetricsF(body).height() / QFontMetricsF(reference).height());
    return factor;
}

int Typography::scaled(int pixels)
{
    return qRound(pixels * scale());
}

QSize Typography::scaled(QSize size)
{
    const qreal factor = scale();
    // Each side is rounded on its own, after being multiplied by the same factor.
    return { qRound(size.width() * factor), qRound(size.height() * factor) };
}

void Typography::setFixedWidth(QWidget *widget, int pixels)
{
    // Run again on each font change, where scale() sees the new body font and measures once more.
    follow(widget, [widget, pixels] { widget->setFixedWidth(scaled(pixels)); });
}

void Typography::setFixedHeight(QWidget *widget, int pixels)
{
    follow(widget, [widget, pixels] { widget->setFixedHeight(scaled(pixels)); });
}

void Typography::setFixedSize(QWidget *widget, QSize size)
{
    follow(widget, [widget, size] { widget->setFixedSize(scaled(size)); });
}

void Typography::setMinimumWidth(QWidget *widget, int pixels)
{
    follow(widget, [widget, pixels] { widget->setMinimumWidth(scaled(pixels)); });
}

} // namespace velmorant::ui
