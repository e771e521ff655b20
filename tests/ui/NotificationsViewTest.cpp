// The notifications screen over the store: the permission button, the reminder switches, the
// contact preferences widget and the screen's load task, which follows its identity while shown.
#include "ui/screens/NotificationsView.h"
#include "engagement/NotificationPermissionService.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/FakeFileOpener.h"
#include "support/StandInNotificationServer.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/screens/ContactPreferencesWidget.h"
#include "ui/shared/Colours.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ToggleSwitch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velmorant::ui {
namespace notifications_view_test {
namespace {

using ContactState = AppDataState<ContactPreferencesSnapshot>;
using P = NotificationPreferenceState;

// The serial is both put into the fake API's activations and set on the order item in order().
// start() needs the two together to make the sample computer registered.
const QString serial = QStringLiteral("C02XY1234567");
const QString billingEmail = QStringLiteral("billing@example.com");
// Switch names are built from these labels: each channel plus "MarketingToggle" or
// "TransactionalToggle", giving names such as "SMSMarketingToggle" and six switches in all.
const QStringList channels { QStringLiteral("Email"), QStringLiteral("SMS"), QStringLiteral("WhatsApp") };

LinkConfig notificationsLinkConfig()
{
    // Every link service in these tests starts from the shared shop links, including the bare copy
    // in the first test, so the consent URLs compared later come from one place.
    return test::shopLinks();
}

// The saved order that makes the sample computer registered, with a contact address and postcode.
OrderDetails order()
{
    // Only the fields the screen reads are filled. The billing e-mail is what the first load
    // sends, as the first test checks against billingEmail.
    OrderDetails details;
    details.orderNumber = QStringLiteral("R200");
    OrderItem item;
    item.name = QStringLiteral("MacBook Pro");
    item.serialNumber = serial;
    details.items.push_back(item);
    details.billing.email = billingEmail;
    details.billing.postCode = QStringLiteral("SW1A 1AA");
    return details;
}

// E-mail marketing on, everything else off, no number.
ContactPreferencesSnapshot preferences()
{
    // The other channels keep the snapshot's defaults. Tests copy this value and change single
    // fields, such as the phone number or a sync status.
    ContactPreferencesSnapshot value;
    value.emailMarketing.subscribed = true;
    return value;
}

// Each test builds its own view through start(). The opener and link service belong to one fixture
// instance, so the URLs the opener records come from one test only.
class NotificationsViewTest : public test::DashboardFixture
{
protected:
    // Buying mode on the sample notebook, registered when asked; the screen built, not shown.
    void start(bool registered = true, const std::function<void(AppSettings &)> &adjust = {})
    {
        device->profile = test::sampleDeviceProfile();
        // Registration takes two parts: the serial among the API's activations and the saved order
        // in settings. start(false) leaves out both, which is how the registering test begins
        // unregistered.
        if (registered)
            api->activations.insert(serial);
        launchWith([&](AppSettings &settings) {
            // adjust runs after the order is stored, so a caller's changes are applied on top of
            // it and can replace or clear lastOrderDetails.
            if (registered)
                settings.lastOrderDetails = order();
            if (adjust)
                adjust(settings);
        });
        // The view is built but not shown. Its load starts on showing, which lets a test close the
        // load gate first.
        view = std::make_unique<NotificationsView>(appStore, links);
        // A fixed size keeps the layout the same from run to run, so the widths and screenshots
        // are taken from the same geometry each time.
        view->resize(980, 1000);
    }

    // Shows the screen with `loaded` as the service's answer and waits for it.
    void showLoaded(const ContactPreferencesSnapshot &loaded = preferences())
    {
        // The answer is queued before show(), so it is ready when the load started by showing asks
        // for one.
        api->preferencesLoad.answers.push_back(loaded);
        view->show();
        // Waiting for Success rather than for the load count means the answer has been stored in
        // the store, not just requested.
        ASSERT_TRUE(
            test::processEventsUntil([&] { return appStore->contactPreferencesState().is<ContactState::Success>(); }));
        settle();
    }

    void settle()
    {
        // Several passes let events posted while handling an earlier pass also run before a test
        // inspects the widgets.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }

    // Finds a descendant of the view by object name. T defaults to QWidget for checks that need no
    // specific type.
    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    bool shown(const QString &name) const { return test::shownIn(child(name), *view); }
    ToggleSwitch *toggle(const QString &name) const { return child<ToggleSwitch>(name); }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    QLineEdit *phone() const { return child<QLineEdit>(QStringLiteral("ContactPreferencePhoneField")); }
    QString phoneNote() const { return child<QLabel>(QStringLiteral("ContactPreferencesWidget.PhoneNote"))->text(); }
    QString messageTitle() const
    {
        // An empty string is returned while the message widget is hidden, so a test can check that
        // no message is shown with messageTitle() == QString().
        auto *message = child<StateMessage>(QStringLiteral("ContactPreferencesWidget.Message"));
        return test::shownIn(message, *view) ? message->content().title : QString();
    }
    // Counts every load request the fake API received during the whole test, not only those from
    // the latest showing.
    int loads() const { return int(api->preferenceLoads.size()); }

    // Records each URL a link click asks to open; the first test reads opened in click order.
    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    // The link service is handed to the view in start(), and every consent link it opens ends up
    // in the shared opener.
    std::shared_ptr<const ExternalLinkService> links
        = std::make_shared<const ExternalLinkService>(notificationsLinkConfig(), opener);
    std::unique_ptr<NotificationsView> view;
};

TEST_F(NotificationsViewTest, FirstShowingLocksTheRowsUntilTheLoadAnswers)
{
    start();
    // Closing the gate holds the load, so the screen can be checked in its loading state before
    // any answer exists.
    api->preferencesLoad.gate.close();
    view->show();
    // Exactly one waiter at the gate means the load started by showing has arrived and is being
    // held.
    ASSERT_TRUE(test::processEventsUntil([&] { return api->preferencesLoad.gate.waiting() == 1; }));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("ContactPreferencesWidget")));
    auto *emailRow = child(QStringLiteral("EmailContactPreferenceRow"));
    // All six switches, three channels times two columns, must be locked, unchecked, named "Off"
    // and without text while nothing has loaded.
    for (const QString &channel : channels) {
        for (const char *column : { "MarketingToggle", "TransactionalToggle" }) {
            ToggleSwitch *control = toggle(channel + QLatin1String(column));
            EXPECT_FALSE(control->isEnabled()) << channel.toStdString() << column;
            EXPECT_FALSE(control->isChecked());
            EXPECT_EQ(control->accessibleName(), QStringLiteral("Off"));
            EXPECT_TRUE(control->text().isEmpty());
        }
    }
    EXPECT_FALSE(button(QStringLiteral("DiscardContactPreferencesButton"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("SaveContactPreferencesButton"))->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferenceUnsavedChangesLabel")));
    EXPECT_TRUE(shown(QStringLiteral("ContactPreferencesWidget.Progress")));
    EXPECT_EQ(child(QStringLiteral("ContactPreferencesWidget.Progress"))->accessibleName(),
        QStringLiteral("Updating contact preferences"));
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferencesWidget.Retry")));
    test::saveScreenshot(*view, QStringLiteral("notifications-loading"), QSize(980, 1400));

    // The answer is queued only now, before the gate opens, so the held load takes this one.
    api->preferencesLoad.answers.push_back(preferences());
    api->preferencesLoad.gate.open();
    ASSERT_TRUE(
        test::processEventsUntil([&] { return appStore->contactPreferencesState().is<ContactState::Success>(); }));
    settle();
    // The same rows, now with the answer.
    EXPECT_EQ(child(QStringLiteral("EmailContactPreferenceRow")), emailRow);
    EXPECT_TRUE(toggle(QStringLiteral("EmailMarketingToggle"))->isChecked());
    EXPECT_EQ(toggle(QStringLiteral("EmailMarketingToggle"))->accessibleName(), QStringLiteral("On"));
    EXPECT_TRUE(toggle(QStringLiteral("SMSTransactionalToggle"))->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferencesWidget.Progress")));
    // Values from the store never write back: nothing is edited.
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferenceUnsavedChangesLabel")));
    // The draft holds the loaded value, which is why the unsaved-changes label stays hidden.
    EXPECT_EQ(appStore->contactPreferencesDraft()->emailMarketing, true);
    // The load was made with the billing e-mail from the saved order.
    EXPECT_EQ(api->preferenceLoads.at(0).email, billingEmail);

    // The consent links open the storefront's pages.
    button(QStringLiteral("ContactPreferencesWidget.Mobileterms"))->click();
    button(QStringLiteral("ContactPreferencesWidget.Privacypolicy"))->click();
    // Two clicks give two entries, in click order: mobile terms, then privacy policy.
    ASSERT_EQ(opener->opened.size(), 2u);
    EXPECT_EQ(opener->opened[0], QUrl(QStringLiteral("https://shop.test/mobile-terms-of-service/")));
    EXPECT_EQ(opener->opened[1], QUrl(QStringLiteral("https://shop.test/privacy-policy/")));
    test::saveScreenshot(*view, QStringLiteral("notifications-loaded"), QSize(980, 1400));

    // The switch columns line up with the header cells.
    for (QLabel *cell : view->findChildren<QLabel *>()) {
        // Only header labels with exactly these texts are checked. Each must be 128 pixels wide,
        // the same as the containers that hold the switches below.
        if (cell->text() == QLatin1String("Marketing") || cell->text() == QLatin1String("Transactional")) {
            EXPECT_EQ(cell->width(), 128);
        }
    }
    EXPECT_EQ(toggle(QStringLiteral("SMSMarketingToggle"))->parentWidget()->width(), 128);
    EXPECT_EQ(toggle(QStringLiteral("NotificationsTransactionalToggle"))->parentWidget()->width(), 128);

    // Without a storefront neither link can be formed: both are left out.
    LinkConfig bare = notificationsLinkConfig();
    // With the storefront origin cleared, neither consent link has a base to be formed from.
    bare.storefrontOrigin = QUrl();
    // The widget is built on its own, outside the view, to check that it hides both links itself.
    ContactPreferencesWidget alone(appStore, std::make_shared<const ExternalLinkService>(bare, opener));
    for (const char *name : { "ContactPreferencesWidget.Mobileterms", "ContactPreferencesWidget.Privacypolicy" })
        EXPECT_FALSE(test::namedChild(alone, QString::fromLatin1(name))->isVisibleTo(&alone)) << name;
}

TEST_F(NotificationsViewTest, SmsMarketingWithoutANumberShowsTheErrorAndSendsNothing)
{
    start();
    showLoaded();
    // The loaded snapshot has no number, so the field starts empty and the note shows the format
    // hint.
    EXPECT_EQ(phone()->text(), QString());
    EXPECT_EQ(phoneNote(), QStringLiteral("Use +44 for UK numbers or include the international country code."));

    // Turning on SMS marketing means a number is needed to save. The number is still empty, so the
    // save below fails before any request.
    toggle(QStringLiteral("SMSMarketingToggle"))->click();
    button(QStringLiteral("SaveContactPreferencesButton"))->click();
    settle();
    const QString error = QStringLiteral("Enter a valid mobile number before saving SMS or WhatsApp preferences.");
    EXPECT_EQ(phoneNote(), error);
    EXPECT_EQ(phone()->accessibleDescription(), error);
    // The error colour is red made readable against the view's palette, the same helper the widget
    // is checked against.
    EXPECT_EQ(
        child<QLabel>(QStringLiteral("ContactPreferencesWidget.PhoneNote"))->palette().color(QPalette::WindowText),
        readableColour(Colours::red, view->palette()));
    // No update request reached the fake API: the check runs before sending.
    EXPECT_TRUE(api->preferenceUpdates.empty());
    // The edit is kept after the refused save.
    EXPECT_TRUE(toggle(QStringLiteral("SMSMarketingToggle"))->isChecked());
    test::saveScreenshot(*view, QStringLiteral("notifications-phone-error"), QSize(980, 1400));
}

TEST_F(NotificationsViewTest, AUkNumberIsSavedInInternationalForm)
{
    start();
    showLoaded();
    // Assistive technologies set the text without an edit signal.
    phone()->setText(QStringLiteral("07700 900123"));
    // The store already holds the text right after setText, before any event pass, even though
    // setText sends no edit signal.
    EXPECT_EQ(appStore->contactPreferencePhoneNumber(), QStringLiteral("07700 900123"));
    settle();
    EXPECT_TRUE(button(QStringLiteral("SaveContactPreferencesButton"))->isEnabled());
    // Neither a validator nor an input mask limits typing. The number is checked and converted
    // only when saving.
    EXPECT_EQ(phone()->validator(), nullptr);
    EXPECT_TRUE(phone()->inputMask().isEmpty());

    ContactPreferencesSnapshot saved = preferences();
    // The fake's answer echoes the converted number, and the field then shows this saved value.
    saved.phoneNumber = QStringLiteral("+447700900123");
    api->preferencesUpdate.answers.push_back(saved);
    button(QStringLiteral("SaveContactPreferencesButton"))->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isUpdatingContactPreferences(); }));
    settle();
    EXPECT_EQ(phone()->text(), QStringLiteral("+447700900123"));
    ASSERT_EQ(api->preferenceUpdates.size(), 1u);
    // Traced: "07700 900123" drops its leading 0 and the space and gains +44, giving
    // "+447700900123" in the request.
    EXPECT_EQ(api->preferenceUpdates[0].phoneNumber, QStringLiteral("+447700900123"));
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferenceUnsavedChangesLabel")));
}

// The red error goes with the next successful save: the hint returns in the secondary colour.
TEST_F(NotificationsViewTest, AfterASuccessfulSaveTheHintIsSecondaryAgain)
{
    start();
    showLoaded();
    auto *note = child<QLabel>(QStringLiteral("ContactPreferencesWidget.PhoneNote"));
    // The starting hint colour is kept so it can be compared after the error has gone.
    const QColor secondary = note->palette().color(QPalette::WindowText);
    EXPECT_EQ(secondary, secondaryColour(view->palette()));

    toggle(QStringLiteral("SMSMarketingToggle"))->click();
    button(QStringLiteral("SaveContactPreferencesButton"))->click();
    settle();
    // Same empty-number failure as in the earlier test, turning the note red.
    ASSERT_EQ(note->palette().color(QPalette::WindowText), readableColour(Colours::red, view->palette()));

    phone()->setText(QStringLiteral("07700 900123"));
    ContactPreferencesSnapshot saved = preferences();
    saved.phoneNumber = QStringLiteral("+447700900123");
    api->preferencesUpdate.answers.push_back(saved);
    button(QStringLiteral("SaveContactPreferencesButton"))->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isUpdatingContactPreferences(); }));
    settle();
    // Only the second save reached the API; the first was stopped by the number check.
    ASSERT_EQ(api->preferenceUpdates.size(), 1u);
    EXPECT_EQ(phoneNote(), QStringLiteral("Use +44 for UK numbers or include the international country code."));
    EXPECT_EQ(note->palette().color(QPalette::WindowText), secondary);
}

TEST_F(NotificationsViewTest, EditsSurviveAFailedSaveAndRetryReplacesThem)
{
    start();
    showLoaded();
    ToggleSwitch *transactional = toggle(QStringLiteral("EmailTransactionalToggle"));
    // One click marks the draft edited. A second click brings it back to the loaded value and the
    // label hides, so edits are compared by value, not counted.
    transactional->click();
    EXPECT_TRUE(shown(QStringLiteral("ContactPreferenceUnsavedChangesLabel")));
    EXPECT_TRUE(button(QStringLiteral("DiscardContactPreferencesButton"))->isEnabled());
    transactional->click();
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferenceUnsavedChangesLabel")));
    EXPECT_FALSE(button(QStringLiteral("SaveContactPreferencesButton"))->isEnabled());

    ToggleSwitch *marketing = toggle(QStringLiteral("EmailMarketingToggle"));
    // E-mail marketing is on in preferences(), so one click turns it off.
    marketing->click();
    EXPECT_FALSE(marketing->isChecked());
    // The queued answer is an exception, so the save fails as offline instead of returning a
    // snapshot.
    api->preferencesUpdate.answers.push_back(std::make_exception_ptr(AppAPIError(AppAPIError::Case::offline)));
    button(QStringLiteral("SaveContactPreferencesButton"))->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isUpdatingContactPreferences(); }));
    settle();
    EXPECT_EQ(messageTitle(), QStringLiteral("Offline"));
    EXPECT_TRUE(shown(QStringLiteral("ContactPreferencesWidget.Retry")));
    EXPECT_TRUE(shown(QStringLiteral("ContactPreferenceUnsavedChangesLabel")));
    // Save stays enabled and the switch stays off: the failed save keeps the edits in place.
    EXPECT_TRUE(button(QStringLiteral("SaveContactPreferencesButton"))->isEnabled());
    EXPECT_FALSE(marketing->isChecked());
    test::saveScreenshot(*view, QStringLiteral("notifications-failure-over-cache"), QSize(980, 1400));

    // Retry performs a load, not a save, so its answer goes on the load queue.
    api->preferencesLoad.answers.push_back(preferences());
    button(QStringLiteral("ContactPreferencesWidget.Retry"))->click();
    ASSERT_TRUE(
        test::processEventsUntil([&] { return appStore->contactPreferencesState().is<ContactState::Success>(); }));
    settle();
    // The loaded snapshot replaced the edit: marketing is on again and nothing is unsaved.
    EXPECT_TRUE(marketing->isChecked());
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferenceUnsavedChangesLabel")));
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferencesWidget.Retry")));
    EXPECT_EQ(messageTitle(), QString());
}

TEST_F(NotificationsViewTest, AnUnavailableOptionLocksOnlyItsSwitchAndAnIssueShowsAsPlainText)
{
    start();
    ContactPreferencesSnapshot loaded = preferences();
    // An unavailable option locks only that switch; its neighbour in the same row stays usable.
    loaded.whatsAppTransactional.syncStatus = ContactPreferenceSyncStatus::unavailable;
    loaded.smsMarketing.syncStatus = ContactPreferenceSyncStatus::failed;
    // The error text contains markup, which must be shown literally.
    loaded.smsMarketing.syncError = QStringLiteral("<b>Carrier</b> refused the number");
    showLoaded(loaded);

    EXPECT_FALSE(toggle(QStringLiteral("WhatsAppTransactionalToggle"))->isEnabled());
    EXPECT_EQ(toggle(QStringLiteral("WhatsAppTransactionalToggle"))->accessibleName(), QStringLiteral("Not available"));
    EXPECT_TRUE(toggle(QStringLiteral("WhatsAppMarketingToggle"))->isEnabled());
    // A failed sync leaves the switch named by its value, not as unavailable.
    EXPECT_EQ(toggle(QStringLiteral("SMSMarketingToggle"))->accessibleName(), QStringLiteral("Off"));

    // An issue message appears only in the row whose sync failed.
    EXPECT_EQ(test::shownMessageTitles(*view, QStringLiteral("SMSContactPreferenceIssue")),
        QStringList { QStringLiteral("SMS preference issue") });
    EXPECT_TRUE(test::shownMessageTitles(*view, QStringLiteral("EmailContactPreferenceIssue")).isEmpty());
    auto *issue = child<StateMessage>(QStringLiteral("SMSContactPreferenceIssue"));
    auto *detail = issue->findChild<QLabel *>(QStringLiteral("StateMessageDetail"));
    ASSERT_TRUE(detail);
    // Plain text format keeps the markup in the service's error from being rendered, as the next
    // check confirms.
    EXPECT_EQ(detail->textFormat(), Qt::PlainText);
    EXPECT_EQ(detail->text(), QStringLiteral("<b>Carrier</b> refused the number"));
    test::saveScreenshot(*view, QStringLiteral("notifications-issue-row"), QSize(980, 1500));
}

TEST_F(NotificationsViewTest, SwitchingTheModeWhileShownRestartsTheTaskAndRemovesTheWidget)
{
    start();
    showLoaded();
    // Baseline reminder-state reads, so the restart below shows up as exactly one more.
    const int reads = reminderService->stateReads;
    EXPECT_EQ(loads(), 1);

    // Changing the mode while shown restarts the screen's task and replaces the mode paragraph.
    appStore->setOrvantaModeEnabled(true);
    settle();
    EXPECT_EQ(child<QLabel>(QStringLiteral("NotificationsModeParagraph"))->text(),
        QStringLiteral("Stay informed with notifications about quote updates, offers and more."));
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferencesWidget")));
    // The contact preferences return to Idle instead of being loaded again.
    ASSERT_TRUE(test::processEventsUntil([&] { return appStore->contactPreferencesState().is<ContactState::Idle>(); }));
    // One more reminder read shows the task ran again for the new mode.
    EXPECT_EQ(reminderService->stateReads, reads + 1);
    EXPECT_EQ(loads(), 1); // the selling mode's load only resets
    test::saveScreenshot(*view, QStringLiteral("notifications-selling"), QSize(980, 900));

    // Queued before switching back, so the load started by the restart takes it.
    api->preferencesLoad.answers.push_back(preferences());
    appStore->setOrvantaModeEnabled(false);
    ASSERT_TRUE(test::processEventsUntil([&] { return loads() == 2; }));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("ContactPreferencesWidget")));
    EXPECT_EQ(loads(), 2);
}

TEST_F(NotificationsViewTest, RegisteringRestartsTheTaskAndAHiddenScreenNeverDoes)
{
    // Unregistered, so the contact widget stays hidden and no load is made.
    start(false);
    view->show();
    settle();
    EXPECT_FALSE(shown(QStringLiteral("ContactPreferencesWidget")));
    const int reads = reminderService->stateReads;

    // Queued before registering, so the load that registration starts takes it.
    api->preferencesLoad.answers.push_back(preferences());
    api->activations.insert(serial);
    // Registering while shown: the activation plus the order details change the identity and
    // restart the task.
    appStore->setOrderDetails(order());
    ASSERT_TRUE(test::processEventsUntil([&] { return loads() == 1; }));
    settle();
    // Exactly one more reminder read: one restart for the registration.
    EXPECT_EQ(reminderService->stateReads, reads + 1);
    EXPECT_TRUE(shown(QStringLiteral("ContactPreferencesWidget")));

    // Hidden, a new identity starts nothing; the next showing does.
    view->hide();
    // Each of these changes alters the identity, yet with the view hidden none starts a load or a
    // reminder read.
    appStore->setRegistrationEmail(QStringLiteral("other@example.com"));
    appStore->setOrderDetails(std::nullopt);
    appStore->updateSettings([](AppSettings &settings) { settings.lastOrderDetails.reset(); });
    appStore->setOrvantaModeEnabled(true);
    settle();
    EXPECT_EQ(reminderService->stateReads, reads + 1);
    EXPECT_EQ(loads(), 1);
    view->show();
    // Showing again reads the reminder state once more, even with the contact widget gone.
    ASSERT_TRUE(test::processEventsUntil([&] { return reminderService->stateReads == reads + 2; }));
}

TEST_F(NotificationsViewTest, HidingCancelsAHeldLoadBackToTheLastSettledState)
{
    start();
    showLoaded();
    // The settled state is copied so it can be compared after the held load is cancelled.
    const ContactState settled = appStore->contactPreferencesState();
    // Hiding first lets the next showing start a fresh load that the gate can hold.
    view->hide();

    api->preferencesLoad.gate.close();
    ContactPreferencesSnapshot later = preferences();
    later.smsTransactional.subscribed = true;
    // This answer differs from the settled one in SMS transactional, so applying it would change
    // the state.
    api->preferencesLoad.answers.push_back(later);
    view->show();
    ASSERT_TRUE(test::processEventsUntil([&] { return api->preferencesLoad.gate.waiting() == 1; }));
    // While held, the store shows Loading.
    EXPECT_TRUE(appStore->contactPreferencesState().is<ContactState::Loading>());
    // Hiding while the load is held cancels it.
    view->hide();
    // The gate opens only after the cancel, so the cancelled load never takes the answer.
    api->preferencesLoad.gate.open();
    settle();
    // The state returns to the last settled value, not to Loading or Idle.
    EXPECT_EQ(appStore->contactPreferencesState(), settled);
    EXPECT_EQ(api->preferencesLoad.answers.size(), 1u); // the held answer was never taken
}

TEST_F(NotificationsViewTest, TurningANotificationsSwitchOffWithdrawsThenReschedules)
{
    start();
    showLoaded();
    ToggleSwitch *transactional = toggle(QStringLiteral("NotificationsTransactionalToggle"));
    // The transactional reminders switch starts on in this setup.
    ASSERT_TRUE(transactional->isChecked());
    // Earlier calls are cleared so only this switch's effects are counted.
    reminderService->calls.clear();
    transactional->click();
    EXPECT_EQ(transactional->accessibleName(), QStringLiteral("Off"));
    // The setting changes at once; the reminder calls follow asynchronously.
    EXPECT_FALSE(appStore->settings().notificationTransactionalEnabled);
    // Two calls: first a removal, then a new schedule with the remaining settings.
    ASSERT_TRUE(test::processEventsUntil([&] { return reminderService->calls.size() == 2; }));
    EXPECT_TRUE(reminderService->calls[0].removal);
    EXPECT_FALSE(reminderService->calls[1].removal);

    reminderService->calls.clear();
    // The marketing reminders switch starts off; turning it on only schedules, with no removal.
    toggle(QStringLiteral("NotificationsMarketingToggle"))->click();
    EXPECT_TRUE(savedSettings().notificationMarketingEnabled);
    ASSERT_TRUE(test::processEventsUntil([&] { return !reminderService->calls.empty(); }));
    // settle() lets any late second call arrive before the count is checked.
    settle();
    ASSERT_EQ(reminderService->calls.size(), 1u);
    EXPECT_FALSE(reminderService->calls[0].removal);
}

TEST_F(NotificationsViewTest, ADenialLocksTheRowAndOpensTheSettings)
{
    // Set before start(), so the denied state is already in place when the screen first reads it.
    reminderService->state = P::denied;
    start();
    showLoaded();
    QPushButton *permission = button(QStringLiteral("EnableLocalNotificationsButton"));
    // When denied, the button opens the system settings instead of asking again.
    EXPECT_EQ(permission->text(), QStringLiteral("Open Settings"));
    EXPECT_EQ(permission->property("symbolName").toString(), QStringLiteral("gearshape"));
    EXPECT_TRUE(shown(QStringLiteral("NotificationsBlockedNotice")));
    // Locked, but still showing the stored value "On".
    EXPECT_FALSE(toggle(QStringLiteral("NotificationsTransactionalToggle"))->isEnabled());
    EXPECT_EQ(toggle(QStringLiteral("NotificationsTransactionalToggle"))->accessibleName(), QStringLiteral("On"));
    test::saveScreenshot(*view, QStringLiteral("notifications-denied"), QSize(980, 1400));
    permission->click();
    // One settings opening and no permission request.
    EXPECT_EQ(reminderService->settingsOpened, 1);
    EXPECT_EQ(reminderService->permissionRequests, 0);
}

// A press reads the store again: a request or save started elsewhere may not have reached the
// button yet, and a switch the store ignores goes back at once.
TEST_F(NotificationsViewTest, APressActsOnTheStoreAsItIsNow)
{
    // Not determined, so the permission button is enabled.
    reminderService->state = P::notDetermined;
    start();
    showLoaded();
    QPushButton *permission = button(QStringLiteral("EnableLocalNotificationsButton"));
    ASSERT_TRUE(permission->isEnabled());
    // The flag is set in the store only; the button has not been refreshed and still looks
    // enabled.
    appStore->setIsRequestingNotifications(true);
    permission->click();
    // The press re-reads the store, sees a request in progress, and asks for nothing.
    EXPECT_EQ(reminderService->permissionRequests, 0);
    appStore->setIsRequestingNotifications(false);

    // An edit so that Save becomes enabled.
    toggle(QStringLiteral("EmailTransactionalToggle"))->click();
    QPushButton *save = button(QStringLiteral("SaveContactPreferencesButton"));
    ASSERT_TRUE(save->isEnabled());
    appStore->setIsUpdatingContactPreferences(true);
    save->click();
    // The press sees the save in progress and sends nothing.
    EXPECT_TRUE(api->preferenceUpdates.empty());
    appStore->setIsUpdatingContactPreferences(false);
    settle();

    // With neither draft nor snapshot the store keeps nothing: the switch shows the store's value.
    appStore->resetContactPreferences();
    // After the reset the switch is still enabled, but the store has nowhere to keep a change.
    ToggleSwitch *sms = toggle(QStringLiteral("SMSTransactionalToggle"));
    ASSERT_TRUE(sms->isEnabled());
    sms->click();
    EXPECT_FALSE(sms->isChecked());
    // The click left no draft behind.
    EXPECT_FALSE(appStore->contactPreferencesDraft());
}

TEST_F(NotificationsViewTest, AStoredLandlineBlocksNoSaveThatNeedsNoNumber)
{
    start();
    ContactPreferencesSnapshot loaded = preferences();
    // A stored number that is not a mobile number.
    loaded.phoneNumber = QStringLiteral("020 7946 0000");
    showLoaded(loaded);
    EXPECT_EQ(phone()->text(), QStringLiteral("020 7946 0000"));
    EXPECT_EQ(phoneNote(), QStringLiteral("Use +44 for UK numbers or include the international country code."));

    // Turning e-mail marketing off needs no number, so the landline must not block the save.
    toggle(QStringLiteral("EmailMarketingToggle"))->click();
    api->preferencesUpdate.answers.push_back(loaded);
    button(QStringLiteral("SaveContactPreferencesButton"))->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isUpdatingContactPreferences(); }));
    settle();
    ASSERT_EQ(api->preferenceUpdates.size(), 1u);
    EXPECT_EQ(api->preferenceUpdates[0].emailMarketing, false);
    // No phone number is sent at all, so the stored landline is neither checked nor included.
    EXPECT_FALSE(api->preferenceUpdates[0].phoneNumber);
    // No error replaces the hint after the save.
    EXPECT_EQ(phoneNote(), QStringLiteral("Use +44 for UK numbers or include the international country code."));
}

// The live notification centre on a private bus with a stand-in notification server.
class NotificationsLiveCentreTest : public NotificationsViewTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the fixture is complete even when the test is skipped.
        NotificationsViewTest::SetUp();
        // Skips the test when the test notification server cannot run here.
        if (const QString reason = test::StandInNotificationServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    void startOn(test::StandInNotificationServer &server)
    {
        QString error;
        // The server must be running before the centre is built on its bus.
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        // The centre keeps its file in the fixture's folder.
        auto center = std::make_shared<LiveNotificationCenter>(
            server.bus(), folder.filePath(QStringLiteral("notifications.json")), zone);
        // Both are assigned before start(), which launches the app.
        notificationCenter = center;
        notificationService = std::make_shared<NotificationPermissionService>(center, launcher, clock, zone);
        start();
        showLoaded();
    }

    // Records which desktop entries the settings button tries to launch.
    std::shared_ptr<test::FakeDesktopEntryLauncher> launcher = std::make_shared<test::FakeDesktopEntryLauncher>();
};

TEST_F(NotificationsLiveCentreTest, EnableAsksTheCentreAndTurnsIntoEnabled)
{
    test::StandInNotificationServer server;
    startOn(server);
    QPushButton *permission = button(QStringLiteral("EnableLocalNotificationsButton"));
    ASSERT_EQ(permission->text(), QStringLiteral("Enable"));
    // Enable asks the centre; the server grants it, so the state becomes authorised.
    permission->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return appStore->notificationState() == P::authorized; }));
    settle();
    EXPECT_EQ(permission->text(), QStringLiteral("Enabled"));
    // Once enabled, the button is disabled and reads "Enabled".
    EXPECT_FALSE(permission->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("NotificationsBlockedNotice")));
    EXPECT_TRUE(appStore->settings().notificationsEnabled);
}

TEST_F(NotificationsLiveCentreTest, WithoutAServerTheNoticeShowsUntilOneAppears)
{
    // No server is present, so a permission request ends as denied.
    test::StandInNotificationServer server(test::StandInNotificationServer::Mode::noServer);
    startOn(server);
    QPushButton *permission = button(QStringLiteral("EnableLocalNotificationsButton"));
    permission->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return appStore->notificationState() == P::denied; }));
    settle();
    EXPECT_EQ(permission->text(), QStringLiteral("Open Settings"));
    EXPECT_TRUE(permission->isEnabled());
    EXPECT_TRUE(shown(QStringLiteral("NotificationsBlockedNotice")));
    // Denial also locks the reminder switches.
    EXPECT_FALSE(toggle(QStringLiteral("NotificationsMarketingToggle"))->isEnabled());
    // The desktop's own panels are asked for in turn; none is installed here.
    permission->click();
    // Every listed settings entry was tried, in order, since none launched.
    EXPECT_EQ(launcher->attempts, notificationSettingsEntries());

    // The server starts answering. Hiding and showing again makes the screen check the permission
    // once more.
    server.serve();
    view->hide();
    view->show();
    // A longer timeout of 15 seconds allows for the server to come up before the state turns
    // authorised.
    ASSERT_TRUE(test::processEventsUntil([&] { return appStore->notificationState() == P::authorized; }, 15000));
    settle();
    EXPECT_FALSE(shown(QStringLiteral("NotificationsBlockedNotice")));
    EXPECT_EQ(permission->text(), QStringLiteral("Enabled"));
    // With permission granted, the switches unlock and the notice goes away.
    EXPECT_TRUE(toggle(QStringLiteral("NotificationsMarketingToggle"))->isEnabled());
}

} // namespace
} // namespace notifications_view_test
} // namespace velmorant::ui
