#pragma once

#include "core/Date.h"
#include "service/CoverageRecord.h"

#include <QTimeZone>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

namespace velmorant::ui {

class FreshnessText;
class StatusPill;

// The coverage card's content: a header with the status capsule, the service's status text,
// the warranty line, the service-plan line when there is one and the freshness caption. In a card
// too narrow for the heading and the capsule side by side, the capsule goes below the heading.
class CoverageStatusContent : public QWidget
{
    Q_OBJECT
public:
    explicit CoverageStatusContent(QWidget *parent = nullptr);

    // `now` and `zone` are the store's clock and zone.
    void setContent(const std::optional<CoverageRecord> &coverage, const ServicePlanDisplayState &servicePlan,
        bool isCached, Date now, const QTimeZone &zone);

    StatusPill *pill() const { return m_pill; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *warrantyLabel() const { return m_warranty; }
    QLabel *servicePlanLabel() const { return m_servicePlan; }
    FreshnessText *freshness() const { return m_freshness; }
    bool isPillBesideHeading() const { return m_pillBeside; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePill(int width);

    QGridLayout *m_header;
    QWidget *m_heading;
    bool m_pillBeside = true;
    StatusPill *m_pill;
    QLabel *m_status;
    QLabel *m_warranty;
    QLabel *m_servicePlan;
    FreshnessText *m_freshness;
};

} // namespace velmorant::ui
