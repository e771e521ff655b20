#pragma once

#include "core/DeviceLockCheck.h"
#include "core/DeviceProfile.h"
#include "tradein/TradeInPreparationItem.h"
#include "ui/screens/TradeInPresentation.h"
#include "ui/shared/GlassPanel.h"

#include <QTimeZone>

#include <functional>
#include <set>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmorant {
class Pasteboard;
}

namespace velmorant::ui {

class BusyIndicator;
class CopyableInfoRow;
class DeviceLockStatusPill;
class FreshnessText;

// One checklist line: a text-less checkbox beside the step's title and detail (a click on either
// text ticks it too), and the step's open button.
class PreparationChecklistRow : public QWidget
{
    Q_OBJECT
public:
    PreparationChecklistRow(const PreparationStep &step, bool canOpen, QWidget *parent = nullptr);

    QCheckBox *checkBox() const { return m_check; }
    QPushButton *openButton() const { return m_open; }
    // The tick as the settings hold it; sends no click.
    void setComplete(bool complete);

signals:
    // The owner changed the tick.
    void completeClicked(bool complete);
    void openClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCheckBox *m_check;
    QWidget *m_texts;
    QPushButton *m_open;
};

// The hand-over checklist with a way to the support section.
class TradeInPreparationPanel : public GlassPanel
{
    Q_OBJECT
public:
    TradeInPreparationPanel(const std::array<PreparationStep, 4> &steps,
        const std::function<bool(ExternalLinkService::Destination)> &canOpen, QWidget *parent = nullptr);

    void setCompletedItems(const std::set<TradeInPreparationItem> &items);
    const std::vector<PreparationChecklistRow *> &rows() const { return m_rows; }

signals:
    void itemClicked(TradeInPreparationItem item, bool complete);
    void openRequested(ExternalLinkService::Destination destination);
    void askSupportRequested();

private:
    std::vector<TradeInPreparationItem> m_items;
    std::vector<PreparationChecklistRow *> m_rows;
};

// Serial number, model number, chassis model and model identifier, each with a copy button.
class TradeInIdentifiersPanel : public GlassPanel
{
    Q_OBJECT
public:
    explicit TradeInIdentifiersPanel(Pasteboard &pasteboard, QWidget *parent = nullptr);

    void setProfile(const DeviceProfile &profile);
    const std::vector<CopyableInfoRow *> &rows() const { return m_rows; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Every label above its value once one value cannot keep beside its label in `rowWidth`.
    void arrangeRows(int rowWidth);

    std::vector<CopyableInfoRow *> m_rows;
};

// One lock's line: title and verdict capsule over a caption.
class DeviceLockCheckRow : public QWidget
{
    Q_OBJECT
public:
    DeviceLockCheckRow(const QString &title, const QString &pillIdentifier, QWidget *parent = nullptr);

    void setPresentation(const DeviceLockRowPresentation &row);
    DeviceLockStatusPill *pill() const { return m_pill; }
    QLabel *caption() const { return m_caption; }

private:
    DeviceLockStatusPill *m_pill;
    QLabel *m_caption;
};

// The local lock check: a busy indicator while it runs, its refresh button, both verdicts and
// the time of the last check.
class TradeInLockCheckPanel : public GlassPanel
{
    Q_OBJECT
public:
    explicit TradeInLockCheckPanel(QWidget *parent = nullptr);

    void setState(const DeviceLockCheckState &state, Date now, const QTimeZone &zone);

signals:
    void refreshRequested();

private:
    BusyIndicator *m_busy;
    QPushButton *m_refresh;
    DeviceLockCheckRow *m_iCloud;
    DeviceLockCheckRow *m_deviceManagement;
    FreshnessText *m_freshness;
};

} // namespace velmorant::ui
