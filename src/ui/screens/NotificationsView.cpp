/*
 * Builds the notifications screen and keeps it in step with the store. The screen has three parts:
 * a header with the mode paragraph, the local permission section with its reminder row, and a
 * panel holding the contact preferences widget. Each refresh rebuilds a NotificationsPresentation
 * from the store's inputs, pushes it into those widgets and refreshes the contact widget as well.
 * Fifteen store change signals lead to scheduleRefresh, while switch clicks and the permission
 * button write to the store and then call refresh directly. The load task runs only while the view
 * is shown: a non-spontaneous show starts it, a hide cancels it, and a refresh while shown
 * restarts it when the task ID has changed.
 */
#include "ui/screens/NotificationsView.h"

#include "store/AppStore.h"
#include "ui/screens/ContactPreferencesWidget.h"
#include "ui/screens/PreferenceTable.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

constexpr int permissionButtonMinimumWidth = 112;
constexpr int largeControlHeight = 32;

// The screen's task: the permission first, then the contact preferences (reset when they cannot
// be managed, as in selling mode).
QCoro::Task<void> refreshNotificationsAndContacts(std::shared_ptr<AppStore> store, CancellationToken token)
{
    // The contact load waits until the permission refresh has finished, so the two never run side
    // by side within one task.
    QCoro::Task<void> refreshed = store->refreshNotificationState();
    co_await std::move(refreshed);
    // If the task was cancelled during the permission refresh, the contact load never starts.
    if (token.isCancelled())
        co_return;
    // This call receives the same token, so it can observe a cancellation that happens during the
    // load.
    QCoro::Task<void> loaded = store->loadContactPreferences(token);
    co_await std::move(loaded);
}

} // namespace

NotificationsView::NotificationsView(
    std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : ScreenScrollView(QStringLiteral("NotificationsView"), parent)
    , m_store(std::move(store))
{
    QVBoxLayout *page = stack();
    page->addWidget(buildHeader());
    page->addWidget(buildLocalSection());

    // The panel is parented to the scroll content, while the contact widget is created without a
    // parent and handed to the panel through setContent.
    m_contactPanel = new GlassPanel(content());
    m_contactPanel->setObjectName(QStringLiteral("ContactPreferencesWidget"));
    m_contactPanel->setTint(Colours::blue);
    m_contactWidget = new ContactPreferencesWidget(m_store, std::move(links));
    m_contactPanel->setContent(m_contactWidget);
    page->addWidget(m_contactPanel);
    page->addStretch(1);

    AppStore *observed = m_store.get();
    // Any of these store changes can alter the presentation, whether that is the mode paragraph,
    // the permission state, the registration feeding the task ID, or the contact table. Every one
    // of them goes through scheduleRefresh rather than refresh.
    for (auto changed :
        { &AppStore::settingsChanged, &AppStore::notificationStateChanged, &AppStore::isRequestingNotificationsChanged,
            &AppStore::orderDetailsChanged, &AppStore::coverageRecordChanged, &AppStore::registrationEmailChanged,
            &AppStore::postCodeChanged, &AppStore::registrationStateChanged, &AppStore::isDeviceRegisteredChanged,
            &AppStore::deviceProfileChanged, &AppStore::contactPreferencesStateChanged,
            &AppStore::contactPreferencesDraftChanged, &AppStore::contactPreferencePhoneNumberChanged,
            &AppStore::contactPreferencePhoneErrorChanged, &AppStore::isUpdatingContactPreferencesChanged })
        connect(observed, changed, this, &NotificationsView::scheduleRefresh);
    // m_shown is still false at this point, so this first refresh fills the widgets without
    // starting the load task.
    refresh();
}

NotificationsView::~NotificationsView() = default;

QWidget *NotificationsView::buildHeader()
{
    auto *header = new QWidget(content());
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *title = ViewStyle::label(QStringLiteral("Notifications"), TextStyle::largeTitle, QFont::DemiBold, header);
    title->setAccessibleName(title->text());
    QLabel *subtitle
        = ViewStyle::label(QStringLiteral("Choose how you'd like to hear from us."), TextStyle::title3, header);
    subtitle->setWordWrap(true);
    ViewStyle::applySecondary(subtitle);
    m_modeParagraph = ViewStyle::label(QString(), TextStyle::callout, header);
    m_modeParagraph->setObjectName(QStringLiteral("NotificationsModeParagraph"));
    m_modeParagraph->setWordWrap(true);
    ViewStyle::applySecondary(m_modeParagraph);
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addWidget(m_modeParagraph);
    return header;
}

GlassPanel *NotificationsView::buildLocalSection()
{
    auto *panel = new GlassPanel(content());
    panel->setObjectName(QStringLiteral("LocalDeviceNotificationsSection"));
    QVBoxLayout *column = ScreenWidgets::panelColumn(panel, 16);
    QWidget *inside = panel->content();

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *title = ViewStyle::label(QStringLiteral("App notifications"), TextStyle::title2, QFont::DemiBold, inside);
    title->setObjectName(QStringLiteral("MacNotificationPermissionLabel"));
    title->setAccessibleName(title->text());
    QLabel *detail = ViewStyle::label(QStringLiteral("Local notifications from this Mac. They are optional and do not "
                                                     "include sensitive or confidential details."),
        TextStyle::callout, inside);
    detail->setWordWrap(true);
    ViewStyle::applySecondary(detail);
    texts->addWidget(title);
    texts->addWidget(detail);
    // "Enable" is only the initial title; the first refresh replaces both the title and the symbol
    // from the presentation.
    m_permission = prominentButton(QStringLiteral("Enable"), QStringLiteral("bell.badge"), inside);
    m_permission->setObjectName(QStringLiteral("EnableLocalNotificationsButton"));
    m_permission->setMinimumSize(permissionButtonMinimumWidth, largeControlHeight);
    top->addLayout(texts, 1);
    top->addWidget(m_permission, 0, Qt::AlignTop);
    column->addLayout(top);

    m_blockedNotice = new QWidget(inside);
    m_blockedNotice->setObjectName(QStringLiteral("NotificationsBlockedNotice"));
    auto *notice = new QVBoxLayout(m_blockedNotice);
    notice->setContentsMargins(0, 0, 0, 0);
    notice->setSpacing(10);
    notice->addWidget(
        new StateMessage({ QStringLiteral("gearshape"), QStringLiteral("Notifications are blocked on this desktop"),
                             QStringLiteral("No notification service answered Velmorant. Turn notifications on in your "
                                            "desktop's settings to receive local device alerts.") },
            m_blockedNotice));
    column->addWidget(m_blockedNotice);

    column->addWidget(new PreferenceTableHeader(inside));
    m_notificationsRow = new PreferenceTableRow(QStringLiteral("Notifications"), inside);
    m_notificationsRow->setObjectName(QStringLiteral("NotificationsPreferenceRow"));
    column->addWidget(m_notificationsRow);

    // The permission button acts on the store's current state, which pressPermissionButton reads
    // again at click time.
    connect(m_permission, &QPushButton::clicked, this, &NotificationsView::pressPermissionButton);
    connect(m_notificationsRow, &PreferenceTableRow::marketingClicked, this, [this](bool on) {
        // The row is refreshed straight after the write, so it shows the stored value without
        // waiting for a store signal.
        m_store->setNotificationMarketingEnabled(on);
        refresh();
    });
    connect(m_notificationsRow, &PreferenceTableRow::transactionalClicked, this, [this](bool on) {
        m_store->setNotificationTransactionalEnabled(on);
        refresh();
    });
    return panel;
}

void NotificationsView::pressPermissionButton()
{
    // Read again at the press: a request started elsewhere may not have reached the button yet.
    const PermissionButtonContent button
        = permissionButton(m_store->notificationState(), m_store->isRequestingNotifications());
    // Only an enabled button acts: openSettings opens the system settings and requestPermission
    // starts the request. With none, or when disabled, the press just refreshes.
    if (button.enabled && button.action == PermissionAction::openSettings)
        m_store->notificationService().openNotificationSettings();
    else if (button.enabled && button.action == PermissionAction::requestPermission)
        m_store->startDetached([](std::shared_ptr<AppStore> store) { return store->requestNotificationPermission(); });
    refresh();
}

void NotificationsView::refresh()
{
    // The result is kept in m_presentation, because startTask and the presentation() accessor read
    // from it.
    m_presentation = presentNotifications(notificationsInputs(*m_store));
    const NotificationsPresentation &p = m_presentation;

    setTextIfChanged(m_modeParagraph, p.modeParagraph);
    setButtonTitle(m_permission, p.button.text);
    // Comparing against the button's symbolName property skips applying the same symbol again on
    // every refresh.
    if (m_permission->property("symbolName").toString() != p.button.symbol)
        SymbolCatalog::apply(m_permission, p.button.symbol, QPalette::HighlightedText);
    m_permission->setEnabled(p.button.enabled);
    m_blockedNotice->setVisible(p.showsBlockedNotice);
    m_notificationsRow->setContent(p.notificationsRow);
    m_contactPanel->setVisible(p.showsContactPreferences);
    // The contact widget is refreshed even while its panel is hidden, so it is already current
    // when the panel appears.
    m_contactWidget->refresh();

    // Last: a new identity while shown restarts the task.
    if (m_shown && p.taskID != m_taskIdentity)
        startTask();
}

void NotificationsView::startTask()
{
    // The identity is recorded before the restart, so later refreshes compare against the ID this
    // task was started for.
    m_taskIdentity = m_presentation.taskID;
    m_store->restartTask(m_task, refreshNotificationsAndContacts);
}

void NotificationsView::showEvent(QShowEvent *event)
{
    ScreenScrollView::showEvent(event);
    // Spontaneous shows, such as the window being restored by the system, neither restart the task
    // nor change m_shown.
    if (event->spontaneous())
        return;
    m_shown = true;
    // startTask reads m_presentation.taskID, so the presentation is rebuilt first; otherwise the
    // task would be keyed to a state that may be out of date.
    m_presentation = presentNotifications(notificationsInputs(*m_store));
    startTask();
    scheduleRefresh();
}

void NotificationsView::hideEvent(QHideEvent *event)
{
    ScreenScrollView::hideEvent(event);
    if (event->spontaneous())
        return;
    // Clearing m_shown stops later refreshes from restarting the task while the view is hidden.
    m_shown = false;
    m_task.cancel();
}

} // namespace velmorant::ui
