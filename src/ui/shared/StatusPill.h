#pragma once

#include "service/CoverageRecord.h"
#include "ui/shared/StatusPresentation.h"

#include <QWidget>

class QLabel;

namespace velmorant::ui {

// A status capsule: the status title and symbol on its colour, with a faint outline.
class StatusPill : public QWidget
{
    Q_OBJECT
public:
    explicit StatusPill(CoverageRecord::Status status = CoverageRecord::Status::unknown, QWidget *parent = nullptr);

    void setStatus(CoverageRecord::Status status) { setStyle(pillStyle(status)); }
    void setStyle(const PillStyle &style);
    const PillStyle &style() const { return m_style; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    PillStyle m_style;
    QLabel *m_icon;
    QLabel *m_text;
};

// The same capsule for a service plan's status.
class ServicePlanStatusPill : public StatusPill
{
    Q_OBJECT
public:
    explicit ServicePlanStatusPill(
        ServicePlanDetails::Status status = ServicePlanDetails::Status::unknown, QWidget *parent = nullptr);

    void setPlanStatus(ServicePlanDetails::Status status) { setStyle(pillStyle(status)); }
};

} // namespace velmorant::ui
