/*
 * Builds the battery screen as one scrolling column of header, summary, banner, two side-by-side
 * protection cards, notice, check card and monitor card, then keeps it in step with a shared
 * BatteryStore. Store change signals are merged into one queued refresh(), which updates the
 * summary, cards, check, monitor and finally the alert. The alert is a window-modal message box
 * that mirrors the store's alert message while the view is visible. Closing it through the box
 * clears that message in the store. Closing it from code, on hide or destruction, leaves the
 * message in place.
 */
#include "ui/screens/BatteryView.h"

#include "battery/BatteryStore.h"
#include "ui/screens/BatteryParts.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/DesignedWidth.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace velmorant::ui {

// The cards are built and refreshed in files of their own: BatterySummaryCards.cpp,
// BatteryProtectionCards.cpp, BatteryCheckCard.cpp and BatteryMonitorCard.cpp.

namespace {

// The store is taken by value, so the coroutine frame holds its own shared_ptr and the store stays
// alive across the co_await, even if the view is destroyed first.
QCoro::Task<void> runHolding(std::shared_ptr<BatteryStore> store, QCoro::Task<void> (BatteryStore::*operation)())
{
    // The operation is called through the member pointer on the held store; the resulting task is
    // then awaited.
    QCoro::Task<void> task = (store.get()->*operation)();
    co_await std::move(task);
}

} // namespace

BatteryView::BatteryView(
    std::shared_ptr<BatteryStore> store, BatteryScreenActions actions, QTimeZone zone, QWidget *parent)
    : QScrollArea(parent)
    , m_store(std::move(store))
    , m_actions(std::move(actions))
    , m_zone(std::move(zone))
    , m_hasReadSnapshot(m_store->snapshot().has_value())
{
    setObjectName(QStringLiteral("BatteryView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keepDesignedWidth(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("BatteryViewContent"));
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(18);

    auto *header = new QWidget(content);
    QVBoxLayout *headerLayout = ScreenWidgets::column(header, 5);
    headerLayout->addWidget(ViewStyle::label(QStringLiteral("Battery"), TextStyle::largeTitle, QFont::Bold, header));
    headerLayout->addWidget(BatteryParts::wrapped(
        BatteryParts::secondaryLabel(QStringLiteral("Understand your battery\u2019s condition, help "
                                                    "protect its lifespan and investigate unexpected "
                                                    "battery drain."),
            TextStyle::title3, header)));
    page->addWidget(header);
    page->addWidget(buildSummary());
    page->addWidget(buildBanner());
    auto *protection = new QHBoxLayout;
    protection->setSpacing(16);
    // Equal stretch of 1 gives the two cards half the row each; AlignTop stops the shorter card
    // being stretched to the taller one's height.
    protection->addWidget(buildChargeLimitCard(), 1, Qt::AlignTop);
    protection->addWidget(buildTemperatureCard(), 1, Qt::AlignTop);
    page->addLayout(protection);
    page->addWidget(buildNotice());
    page->addWidget(buildCheckCard());
    page->addWidget(buildMonitorCard());
    page->addStretch(1);
    setWidget(content);

    BatteryStore *observed = m_store.get();
    // Every listed signal only schedules, so a burst of store changes in one event-loop pass costs
    // a single refresh().
    for (auto changed :
        { &BatteryStore::nativeHealthChanged, &BatteryStore::checkHistoryChanged, &BatteryStore::activeCheckChanged,
            &BatteryStore::activeMonitorChanged, &BatteryStore::lastMonitorReportURLChanged,
            &BatteryStore::lastMonitorCompletedAtChanged, &BatteryStore::lastIncompleteMonitorReportURLChanged,
            &BatteryStore::notificationStateChanged, &BatteryStore::temperatureAlertIsActiveChanged,
            &BatteryStore::preferencesChanged, &BatteryStore::alertMessageChanged })
        connect(observed, changed, this, &BatteryView::scheduleRefresh);
    // Besides refreshing, this records that a snapshot has arrived at least once.
    connect(observed, &BatteryStore::snapshotChanged, this, [this] {
        m_hasReadSnapshot = true;
        scheduleRefresh();
    });
    // Fills every widget from the store's current state before any signal arrives.
    refresh();
}

// closeAlert disconnects before closing, so alertFinished never runs here.
BatteryView::~BatteryView()
{
    // The message stays in the store until the owner dismisses it.
    closeAlert();
}

void BatteryView::scheduleRefresh()
{
    // A pass is already queued, and it will read the latest store state anyway.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // The lambda is tied to this as context, so a queued call for a destroyed view is dropped.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before refresh() so that a store change emitted during the refresh queues
            // another pass instead of being lost.
            m_refreshScheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void BatteryView::refresh()
{
    refreshSummary();
    refreshCards();
    refreshCheck();
    refreshMonitor();
    // The alert goes last; it depends only on the message and on visibility.
    refreshAlert();
}

void BatteryView::refreshAlert()
{
    const std::optional<QString> &message = m_store->alertMessage();
    // With no message, or with the view hidden, the box is closed without touching the store's
    // message.
    if (!message || !isVisible()) {
        closeAlert();
        return;
    }
    // An open box takes the new text in place rather than being reopened.
    if (m_alert) {
        m_alert->setText(*message);
        return;
    }
    auto *alert
        = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Battery"), *message, QMessageBox::NoButton, window());
    alert->setObjectName(QStringLiteral("BatteryAlert"));
    // Plain text, so the store's message is never read as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    // The box deletes itself on close; m_alert is a QPointer and becomes null when that happens.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The single button has RejectRole and is also the escape button, so each way of dismissing
    // the box ends in finished.
    QPushButton *gotIt = alert->addButton(QStringLiteral("Got It"), QMessageBox::RejectRole);
    alert->setDefaultButton(gotIt);
    alert->setEscapeButton(gotIt);
    connect(alert, &QMessageBox::finished, this, &BatteryView::alertFinished);
    m_alert = alert;
    // open() returns at once, unlike exec(), so no nested event loop runs inside refresh().
    alert->open();
}

void BatteryView::closeAlert()
{
    if (!m_alert)
        return;
    QMessageBox *alert = m_alert;
    // m_alert is cleared and the box disconnected before close(), so the finished signal cannot
    // reach alertFinished and clear the store's message.
    m_alert = nullptr;
    disconnect(alert, nullptr, this, nullptr);
    alert->close();
    alert->deleteLater();
}

void BatteryView::alertFinished()
{
    m_alert = nullptr;
    // Every way of closing it dismisses the message.
    if (m_store->alertMessage())
        m_store->setAlertMessage(std::nullopt);
}

void BatteryView::run(QCoro::Task<void> (BatteryStore::*operation)())
{
    // The returned task is not kept; runHolding's copy of the store keeps the operation valid
    // after the view goes away.
    runHolding(m_store, operation);
}

void BatteryView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Refreshes only after the base showEvent, because refreshAlert needs isVisible() to be true
    // before it can open a pending alert.
    refresh();
    run(&BatteryStore::refreshNow);
}

void BatteryView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    // The summary's tint, symbols and badge are drawn from the palette.
    if (event->type() == QEvent::PaletteChange && m_summary)
        refreshSummary();
}

void BatteryView::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    // Shown again with the screen; the message stays until it is dismissed. A minimised window
    // keeps it.
    if (!event->spontaneous())
        closeAlert();
}

} // namespace velmorant::ui
