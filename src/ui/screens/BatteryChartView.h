#pragma once

#include "ui/screens/BatteryChartGeometry.h"

#include <QChartView>

#include <optional>
#include <vector>

class QAreaSeries;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace velmorant::ui {

// The battery monitor's charge over six hours: a blue line over a light area, hour marks in local
// time, and under the pointer the nearest sample marked with its charge and time.
class BatteryChartView : public QChartView
{
    Q_OBJECT
public:
    explicit BatteryChartView(QWidget *parent = nullptr);

    // Plots the samples over the domain. The selection stays; a selected sample no longer
    // plotted marks nothing until the pointer moves again.
    void setSamples(std::vector<BatteryMonitorSample> samples, BatteryChartGeometry::Domain domain, QTimeZone zone);
    void setEmptyTextVisible(bool visible);

    const std::vector<BatteryMonitorSample> &samples() const { return m_samples; }
    const std::vector<BatteryChartGeometry::HourMark> &hourMarks() const { return m_marks; }
    const std::optional<BatteryMonitorSample> &selectedSample() const { return m_selected; }
    // The readout over the selected point; empty when nothing is marked.
    QString readoutText() const;
    // Where a time and charge lie in the view's own coordinates.
    QPoint viewPosition(Date date, int chargePercent) const;
    // The hour labels drawn under the plot, in the view's coordinates: every hour's while they fit
    // apart, else every 2nd, 3rd, 4th, 6th or 12th local hour's.
    std::vector<QRectF> hourLabelRects() const;
    QValueAxis *valueAxis() const { return m_axisY; }
    QLabel *emptyText() const { return m_emptyText; }

Q_SIGNALS:
    void selectedSampleChanged();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    struct HourLabel
    {
        QString text;
        QRectF rect; // scene coordinates
    };

    std::vector<HourLabel> hourLabels() const;
    void applyPalette();
    void placeEmptyText();
    void select(std::optional<BatteryMonitorSample> sample);
    void updateSelectionMark();
    std::optional<BatteryMonitorSample> markedSample() const;
    QPointF scenePosition(double seconds, double charge) const;

    std::vector<BatteryMonitorSample> m_samples;
    std::vector<BatteryChartGeometry::HourMark> m_marks;
    BatteryChartGeometry::Domain m_domain;
    QTimeZone m_zone;
    std::optional<BatteryMonitorSample> m_selected;

    QLineSeries *m_line;
    QLineSeries *m_areaEdge;
    QAreaSeries *m_area;
    QScatterSeries *m_point;
    QValueAxis *m_axisX;
    QValueAxis *m_axisY;
    QLabel *m_emptyText;
};

} // namespace velmorant::ui
