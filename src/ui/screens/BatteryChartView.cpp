/*
 * Draws battery charge over time with Qt Charts: a line and a filled area for the samples, a
 * scatter series holding the one hovered sample, a fixed 0 to 100 y axis and an x axis in seconds
 * since the reference date. The view draws the hour grid lines, hour labels and hover readout
 * itself in drawForeground, from marks BatteryChartGeometry computes in the view's time zone.
 * setSamples replaces the data and mouse moves pick the nearest sample. The selection is kept by
 * capture time, so a new sample list updates or drops it.
 */
#include "ui/screens/BatteryChartView.h"

#include "ui/shared/Colours.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/Typography.h"

#include <QAreaSeries>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScatterSeries>
#include <QValueAxis>

namespace velmorant::ui {

namespace {

using Colours::blue;
// Used as the chart's bottom margin, so the hour labels drawn under the plot have room.
constexpr int markLabelSpace = 22; // below the plot area, for the hour labels
constexpr int tickLength = 4;
// hourLabels rejects a label step when any label starts less than this many pixels after the
// previous one ends.
constexpr qreal hourLabelGap = 8; // the least room between two hour labels
// Hours between labels, tried in turn until the labels fit apart.
constexpr int hourLabelSteps[] = { 1, 2, 3, 4, 6, 12, 24 };

} // namespace

BatteryChartView::BatteryChartView(QWidget *parent)
    : QChartView(new QChart, parent)
    , m_line(new QLineSeries)
    , m_areaEdge(new QLineSeries)
    , m_area(new QAreaSeries(m_areaEdge))
    , m_point(new QScatterSeries)
    , m_axisX(new QValueAxis)
    , m_axisY(new QValueAxis)
    , m_emptyText(new QLabel(QStringLiteral("Battery readings will appear here after monitoring starts."), this))
{
    setObjectName(QStringLiteral("BatteryMonitorChart"));
    setAccessibleName(QStringLiteral("Battery charge over the last six hours"));
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    setMinimumHeight(180);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);

    QChart *plot = chart();
    plot->legend()->hide();
    plot->setBackgroundVisible(false);
    plot->setMargins(QMargins(4, 4, 8, markLabelSpace));
    plot->layout()->setContentsMargins(0, 0, 0, 0);

    // The chart owns the series added to it; the area's edge is not one of them, so the area owns it.
    m_areaEdge->setParent(m_area);
    // Its own pen would outline the area's sides and base.
    m_area->setPen(Qt::NoPen);
    QColor fill = blue;
    fill.setAlphaF(0.12);
    m_area->setBrush(fill);
    m_line->setPen(QPen(blue, 2));
    m_point->setColor(blue);
    m_point->setBorderColor(blue);
    m_point->setMarkerSize(8);
    m_point->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    plot->addSeries(m_area);
    plot->addSeries(m_line);
    plot->addSeries(m_point);

    // Five ticks over 0 to 100 put grid lines at 0, 25, 50, 75 and 100.
    m_axisY->setRange(0, 100);
    m_axisY->setTickCount(5);
    m_axisY->setLabelFormat(QStringLiteral("%d"));
    Typography::follow(this, [this] { m_axisY->setLabelsFont(Typography::font(TextStyle::caption)); });
    // Hour marks repeat when summer time ends, so they are drawn here, not by an axis.
    m_axisX->setLabelsVisible(false);
    // No axis grid on x: drawForeground draws one line per hour mark instead.
    m_axisX->setGridLineVisible(false);
    m_axisX->setTickCount(2);
    plot->addAxis(m_axisX, Qt::AlignBottom);
    plot->addAxis(m_axisY, Qt::AlignLeft);
    // Every series is attached to both axes, so mapping through m_line in scenePosition and
    // mouseMoveEvent uses the same scale as all three.
    for (QAbstractSeries *series : { static_cast<QAbstractSeries *>(m_area), static_cast<QAbstractSeries *>(m_line),
             static_cast<QAbstractSeries *>(m_point) }) {
        series->attachAxis(m_axisX);
        series->attachAxis(m_axisY);
    }

    // On a plate of the card's colour inside the plot, so no grid line runs through it.
    m_emptyText->setObjectName(QStringLiteral("BatteryMonitorEmptyChartText"));
    Typography::setFont(m_emptyText, TextStyle::callout);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_emptyText->setContentsMargins(8, 4, 8, 4);
    // Filled with the Window colour, which applyPalette sets to the card's glass colour.
    m_emptyText->setAutoFillBackground(true);
    m_emptyText->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Recentres the label whenever the chart reports a new plot area.
    connect(plot, &QChart::plotAreaChanged, this, &BatteryChartView::placeEmptyText);
    // Applied once here; changeEvent reapplies it on each later palette change.
    applyPalette();
}

void BatteryChartView::applyPalette()
{
    const QPalette &colours = palette();
    const QColor label = secondaryColour(colours);
    QColor grid = colours.color(QPalette::WindowText);
    grid.setAlphaF(0.12f);
    QColor line = colours.color(QPalette::WindowText);
    line.setAlphaF(0.3f);
    m_axisY->setLabelsColor(label);
    m_axisY->setGridLineColor(grid);
    m_axisY->setLinePenColor(line);
    m_axisX->setLinePenColor(line);

    QPalette plate = m_emptyText->palette();
    plate.setColor(QPalette::Window, glassColour(colours));
    plate.setColor(QPalette::WindowText, label);
    m_emptyText->setPalette(plate);
}

void BatteryChartView::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void BatteryChartView::placeEmptyText()
{
    // The plot area goes from chart to scene to view coordinates. mapFromScene gives viewport
    // coordinates, and the label is a child of the view rather than the viewport, hence the offset
    // by the viewport's position.
    const QRect plotArea
        = mapFromScene(chart()->mapRectToScene(chart()->plotArea())).boundingRect().translated(viewport()->pos());
    const QRect room = plotArea.adjusted(8, 8, -8, -8);
    // If the 8-pixel inset leaves no room, the label simply covers the plot area.
    if (room.width() <= 0 || room.height() <= 0) {
        m_emptyText->setGeometry(plotArea);
        return;
    }
    // The label takes its preferred width when that fits and wraps to the room otherwise: with a
    // 300 by 100 room and a preferred width of 400, it is 300 wide and as tall as the wrapped text
    // needs, capped at 100.
    const int width = std::min(room.width(), m_emptyText->sizeHint().width());
    const int height = std::min(room.height(), m_emptyText->heightForWidth(width));
    QRect plate(0, 0, width, height);
    plate.moveCenter(room.center());
    m_emptyText->setGeometry(plate);
}

void BatteryChartView::setSamples(
    std::vector<BatteryMonitorSample> samples, BatteryChartGeometry::Domain domain, QTimeZone zone)
{
    m_samples = std::move(samples);
    m_domain = domain;
    m_zone = std::move(zone);
    // hourMarks works in Unix seconds for local times, while the chart's x values are seconds
    // since the reference date; both come from the same Date.
    m_marks = BatteryChartGeometry::hourMarks(m_domain, m_zone);
    QList<QPointF> points;
    points.reserve(qsizetype(m_samples.size()));
    for (const BatteryMonitorSample &sample : m_samples)
        points.append(QPointF(sample.capturedAt.secondsSinceReferenceDate, sample.chargePercent));
    m_line->replace(points);
    // The area's edge gets the same points as the line, so the fill lies exactly under it.
    m_areaEdge->replace(points);
    m_axisX->setRange(m_domain.start.secondsSinceReferenceDate, m_domain.end.secondsSinceReferenceDate);
    // A selected sample that is no longer in the list loses its marker here.
    updateSelectionMark();
}

void BatteryChartView::setEmptyTextVisible(bool visible)
{
    m_emptyText->setVisible(visible);
}

std::optional<BatteryMonitorSample> BatteryChartView::markedSample() const
{
    if (!m_selected)
        return std::nullopt;
    // The selection is matched by capture time, so this returns the current sample with that time,
    // possibly with newer values, and nullopt once it has dropped out.
    for (const BatteryMonitorSample &sample : m_samples) {
        if (sample.capturedAt == m_selected->capturedAt)
            return sample;
    }
    return std::nullopt;
}

QString BatteryChartView::readoutText() const
{
    const auto marked = markedSample();
    return marked ? BatteryChartGeometry::selectionText(*marked, m_zone) : QString();
}

void BatteryChartView::select(std::optional<BatteryMonitorSample> sample)
{
    // Moving within reach of the same sample changes nothing, so selectedSampleChanged fires only
    // when the selection really changes.
    if (sample == m_selected)
        return;
    m_selected = std::move(sample);
    updateSelectionMark();
    Q_EMIT selectedSampleChanged();
}

void BatteryChartView::updateSelectionMark()
{
    const auto marked = markedSample();
    QList<QPointF> point;
    if (marked)
        point.append(QPointF(marked->capturedAt.secondsSinceReferenceDate, marked->chargePercent));
    m_point->replace(point);
    // The readout capsule is painted in drawForeground, so the viewport is repainted even when
    // only the selection moved.
    viewport()->update();
}

QPointF BatteryChartView::scenePosition(double seconds, double charge) const
{
    // Maps an axis value through m_line's axes into chart coordinates, then into the scene.
    return chart()->mapToScene(chart()->mapToPosition(QPointF(seconds, charge), m_line));
}

QPoint BatteryChartView::viewPosition(Date date, int chargePercent) const
{
    return mapFromScene(scenePosition(date.secondsSinceReferenceDate, chargePercent));
}

void BatteryChartView::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    // Mouse tracking delivers moves without a pressed button. The cursor goes from view to scene
    // to chart coordinates; outside the plot area, or with no plot area, the selection clears.
    const QPointF inChart = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    const QRectF plotArea = chart()->plotArea();
    if (plotArea.isEmpty() || !plotArea.contains(inChart)) {
        select(std::nullopt);
        return;
    }
    // The x value, in seconds since the reference date, becomes the Date for the nearest-sample
    // search; the y value is ignored.
    const QPointF value = chart()->mapToValue(inChart, m_line);
    select(BatteryChartGeometry::nearestSample(m_samples, Date { value.x() }));
}

bool BatteryChartView::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears the selection, since no further move event would do it.
    if (event->type() == QEvent::Leave)
        select(std::nullopt);
    return QChartView::viewportEvent(event);
}

void BatteryChartView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    placeEmptyText();
}

// Picks the smallest step in hourLabelSteps whose labels fit apart. Marks whose local hour is not
// a multiple of the step are skipped, and any label that starts less than hourLabelGap after the
// previous one ends rejects the step. For example, labels 30 px wide on marks 25 px apart fail at
// step 1 and fit at step 2, 50 px apart. If even the 24-hour step crowds, no labels are drawn.
std::vector<BatteryChartView::HourLabel> BatteryChartView::hourLabels() const
{
    const QRectF plotArea = chart()->mapRectToScene(chart()->plotArea());
    if (plotArea.isEmpty())
        return {};
    const QRectF chartArea = chart()->mapRectToScene(chart()->rect());
    const QFontMetricsF metrics(Typography::font(TextStyle::caption));
    const qreal top = plotArea.bottom() + tickLength + 2;
    std::vector<HourLabel> labels;
    for (const int step : hourLabelSteps) {
        labels.clear();
        bool apart = true;
        for (const BatteryChartGeometry::HourMark &mark : m_marks) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(std::llround(mark.at.unixSeconds() * 1000), m_zone);
            if (at.time().hour() % step != 0)
                continue;
            const qreal x = scenePosition(mark.at.secondsSinceReferenceDate, 0).x();
            const qreal width = metrics.horizontalAdvance(mark.label);
            // A label at either end stays inside the chart.
            const qreal left
                = std::clamp(x - width / 2, chartArea.left(), std::max(chartArea.left(), chartArea.right() - width));
            const QRectF rect(left, top, width, metrics.height());
            // Checking only the previous label suffices because marks come in time order, left to
            // right.
            if (!labels.empty() && rect.left() < labels.back().rect.right() + hourLabelGap) {
                apart = false;
                break;
            }
            labels.push_back({ mark.label, rect });
        }
        if (apart)
            return labels;
    }
    return {};
}

std::vector<QRectF> BatteryChartView::hourLabelRects() const
{
    std::vector<QRectF> rects;
    for (const HourLabel &label : hourLabels())
        rects.push_back(mapFromScene(label.rect).boundingRect());
    return rects;
}

void BatteryChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    const QRectF plotArea = chart()->mapRectToScene(chart()->plotArea());
    if (plotArea.isEmpty())
        return;
    painter->save();
    QColor grid = palette().color(QPalette::WindowText);
    grid.setAlphaF(0.12);
    painter->setPen(QPen(grid, 1));
    for (const BatteryChartGeometry::HourMark &mark : m_marks) {
        const qreal x = scenePosition(mark.at.secondsSinceReferenceDate, 0).x();
        // Each grid line runs tickLength past the plot's bottom, forming the tick under it.
        painter->drawLine(QPointF(x, plotArea.top()), QPointF(x, plotArea.bottom() + tickLength));
    }
    painter->setFont(Typography::font(TextStyle::caption));
    painter->setPen(secondaryColour(palette()));
    for (const HourLabel &label : hourLabels())
        painter->drawText(label.rect, Qt::AlignLeft | Qt::AlignTop, label.text);

    const QRectF chartArea = chart()->mapRectToScene(chart()->rect());

    if (const auto marked = markedSample()) {
        const QPointF point = scenePosition(marked->capturedAt.secondsSinceReferenceDate, marked->chargePercent);
        const QFont readoutFont = Typography::font(TextStyle::caption, QFont::DemiBold);
        const QFontMetricsF readoutMetrics(readoutFont);
        const QString text = BatteryChartGeometry::selectionText(*marked, m_zone);
        QSizeF size(readoutMetrics.horizontalAdvance(text) + 16, readoutMetrics.height() + 10);
        // The capsule is centred above the point by 4 pixels for half the 8-pixel marker plus an
        // 8-pixel gap, with 16 and 10 pixels of padding around the text.
        QRectF capsule(QPointF(point.x() - size.width() / 2, point.y() - 4 - 8 - size.height()), size);
        // Kept inside the chart so a point near an edge still shows its readout.
        capsule.moveLeft(
            std::clamp(capsule.left(), chartArea.left(), std::max(chartArea.left(), chartArea.right() - size.width())));
        // Too close to the top, the capsule flips below the point by the same offset.
        if (capsule.top() < chartArea.top())
            capsule.moveTop(point.y() + 4 + 8);
        QColor material = palette().color(QPalette::Base);
        material.setAlphaF(0.8);
        QColor outline = palette().color(QPalette::WindowText);
        outline.setAlphaF(0.08);
        painter->setPen(QPen(outline, 1));
        painter->setBrush(material);
        painter->drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter->setFont(readoutFont);
        painter->setPen(palette().color(QPalette::WindowText));
        painter->drawText(capsule, Qt::AlignCenter, text);
    }
    painter->restore();
}

} // namespace velmorant::ui
