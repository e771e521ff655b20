// The registration widget over the store: typing binds, checks and codes run through the store,
// the details form closes on a new successful check only, links open.
#include "ui/screens/RegistrationView.h"
#include "platform/NetworkError.h"
#include "service/VelmorantAPIError.h"
#include "support/FakeFileOpener.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/ServicePlanCTABanner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace velmorant::ui {
namespace registration_view_test {

using RegistrationState = AppDataState<RegistrationStatus>;

LinkConfig registrationLinkConfig()
{
    // Shared sample shop links from the test support code; the coverage card test below checks the
    // exact support and warranty addresses they produce.
    return test::shopSupportLinks();
}

class RegistrationViewTest : public test::DashboardFixture
{
protected:
    // Today is Sunday 1 March 2026 in London (the fixture's clock).
    void start(const std::function<void(DeviceProfile &)> &adjust = {})
    {
        // The view is made after the sample store is running, so it starts from the store's state;
        // adjust can change the device profile before launch.
        launchSample(false, adjust);
        // The screen is given the store and the link service, the same objects the test then acts
        // on directly.
        view = std::make_unique<RegistrationView>(appStore, links);
        // A fixed size, so saved screenshots have a stable layout.
        view->resize(940, 760);
    }

    // The expiry is counted from 1 March 2026, the fixture clock's day; for example -3 gives
    // 2026-02-26.
    CoverageRecord coverage(int daysToExpiry, const QString &status = QStringLiteral("Device Registered")) const
    {
        CoverageRecord record;
        record.serialNumber = QStringLiteral("C02XY1234567");
        record.servicePlanStatus = status;
        record.orderNumber = QStringLiteral("100234");
        record.postCode = QStringLiteral("SW1A 1AA");
        record.warrantyExpiry = QDate(2026, 3, 1).addDays(daysToExpiry).toString(u"yyyy-MM-dd");
        record.checkedAt = clock->now();
        return record;
    }

    // A successful registration whose only varying part is the order number, so two calls with the
    // same order give states of equal value.
    RegistrationState success(const QString &order) const
    {
        return RegistrationState::success(
            { QStringLiteral("owner@example.com"), QStringLiteral("C02XY1234567"), order, clock->now() }, clock->now());
    }

    // Processes queued events so that store signals reach the widgets before anything is checked.
    void settle() { QCoreApplication::processEvents(); }

    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    bool shown(const QString &name) const { return test::shownIn(child(name), *view); }
    QLineEdit *field(const char *name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    QPushButton *button(const char *name) const { return child<QPushButton>(QString::fromLatin1(name)); }
    // Error labels are found by their block name with Text appended.
    QString errorText(const QString &name) const { return child<QLabel>(name + QStringLiteral("Text"))->text(); }
    QString infoValue(const char *name) const { return child<InfoRow>(QString::fromLatin1(name))->value(); }

    // The fake opener records each URL it is asked to open instead of opening it, so the link
    // tests can read opener->opened.
    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    std::shared_ptr<const ExternalLinkService> links
        = std::make_shared<const ExternalLinkService>(registrationLinkConfig(), opener);
    std::unique_ptr<RegistrationView> view;
};

TEST_F(RegistrationViewTest, TypingSavesAndAStoreChangeKeepsTheCursor)
{
    start();
    QLineEdit *email = field("RegistrationEmailField");
    QLineEdit *postCode = field("RegistrationPostCodeField");
    EXPECT_EQ(email->accessibleName(), QStringLiteral("Email"));
    EXPECT_EQ(postCode->placeholderText(), QStringLiteral("Postcode"));

    QTest::keyClicks(email, QStringLiteral("owner@example.com"));
    // Assistive technologies set the text without an edit signal.
    postCode->setText(QStringLiteral("SW1A 1AA"));
    // Both ways of changing a field reach the store, and the store writes them to the saved
    // settings.
    EXPECT_EQ(appStore->registrationEmail(), QStringLiteral("owner@example.com"));
    EXPECT_EQ(appStore->postCode(), QStringLiteral("SW1A 1AA"));
    EXPECT_EQ(savedSettings().lastKnownEmail, QStringLiteral("owner@example.com"));
    EXPECT_EQ(savedSettings().lastPostCode, QStringLiteral("SW1A 1AA"));

    // The store re-sends the same email while another field changes; the field must not replace
    // its text, which would move the cursor.
    email->setCursorPosition(5);
    appStore->setPostCodeError(QStringLiteral("Enter a valid UK postcode before checking coverage."));
    appStore->setRegistrationEmail(QStringLiteral("owner@example.com"));
    settle();
    EXPECT_EQ(email->cursorPosition(), 5);
    EXPECT_EQ(email->text(), QStringLiteral("owner@example.com"));

    // A change made elsewhere (the registration reset) reaches the field without writing back.
    int writes = 0;
    // Counts store writes: setPostCode itself is the one write, so the field taking the new empty
    // text must not write back.
    QObject::connect(appStore.get(), &AppStore::postCodeChanged, [&] { ++writes; });
    appStore->setPostCode(QString());
    settle();
    EXPECT_EQ(postCode->text(), QString());
    EXPECT_EQ(writes, 1);

    QLineEdit *code = field("ActivationCodeField");
    // The code field passes its raw text to the store, spaces and letters included; it has only
    // QLineEdit's default maximum length and no validator.
    code->setText(QStringLiteral(" 12 34 56x"));
    EXPECT_EQ(appStore->activationCode(), QStringLiteral(" 12 34 56x"));
    // Compared with a fresh QLineEdit so the check follows Qt's own default length.
    EXPECT_EQ(code->maxLength(), QLineEdit().maxLength());
    EXPECT_EQ(code->validator(), nullptr);
}

TEST_F(RegistrationViewTest, CheckingAsksForACodeAndSendANewCodeClearsFirst)
{
    start();
    field("RegistrationEmailField")->setText(QStringLiteral("owner@example.com"));
    field("RegistrationPostCodeField")->setText(QStringLiteral("SW1A 1AA"));
    // One queued answer for the activation request; the gate is closed so the request waits and
    // the checking state can be seen.
    api->activation.answers.push_back(ActivationChallenge { QStringLiteral("first"), 600, 60 });
    api->activation.gate.close();

    QPushButton *primary = button("CheckCoverageButton");
    EXPECT_EQ(primary->text(), QStringLiteral("Check Coverage"));
    EXPECT_FALSE(shown(QStringLiteral("RegistrationCodeStep")));
    primary->click();
    settle();
    // While the request waits, the button shows Checking, is disabled and the form's progress
    // shows.
    EXPECT_EQ(primary->text(), QStringLiteral("Checking"));
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_TRUE(shown(QStringLiteral("RegistrationForm.Progress")));
    test::saveScreenshot(*view, QStringLiteral("registration-checking"), QSize(940, 640));
    api->activation.gate.open();
    // Waits for the store, not a fixed time, so the test does not depend on timing.
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCheckingCoverage(); }));
    settle();
    // A challenge answer opens the code step below the form, which stays open, and the primary
    // button returns to its first label.
    EXPECT_TRUE(shown(QStringLiteral("RegistrationCodeStep")));
    EXPECT_TRUE(shown(QStringLiteral("RegistrationForm")));
    EXPECT_EQ(primary->text(), QStringLiteral("Check Coverage"));
    EXPECT_FALSE(shown(QStringLiteral("RegistrationForm.Progress")));

    field("ActivationCodeField")->setText(QStringLiteral("12345"));
    // Records the order of store signals set off by one send-new-code click.
    QStringList order;
    QObject::connect(
        appStore.get(), &AppStore::activationChallengeChanged, [&] { order << QStringLiteral("challenge"); });
    QObject::connect(appStore.get(), &AppStore::activationCodeChanged, [&] { order << QStringLiteral("code"); });
    QObject::connect(appStore.get(), &AppStore::isCheckingCoverageChanged, [&] {
        if (appStore->isCheckingCoverage())
            order << QStringLiteral("check");
    });
    // The new check fails: the step stays hidden and the code stays empty.
    api->activation.answers.push_back(std::make_exception_ptr(AppAPIError(AppAPIError::Case::offline)));
    // The challenge and the code are cleared before the new check starts, so a failed new check
    // cannot leave the old code step showing.
    button("RegistrationCodeStep.Sendanewcode")->click();
    settle();
    EXPECT_EQ(order, (QStringList { QStringLiteral("challenge"), QStringLiteral("code"), QStringLiteral("check") }));
    EXPECT_FALSE(shown(QStringLiteral("RegistrationCodeStep")));
    EXPECT_EQ(field("ActivationCodeField")->text(), QString());
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCheckingCoverage(); }));
    settle();
    // Two activation requests: the first check and the send-new-code check.
    EXPECT_EQ(api->activationRequests.size(), 2u);
    EXPECT_FALSE(shown(QStringLiteral("RegistrationCodeStep")));
    EXPECT_EQ(appStore->activationCode(), QString());
}

// A check that fails with no code step pending says why under the buttons that started it: the
// form's, or the coverage card's while the form is closed. A new check takes the words away.
TEST_F(RegistrationViewTest, AFailedCheckSaysWhyUnderItsButtons)
{
    // The exact user-facing texts the store is expected to give for each failure.
    const QString keyFailure
        = QStringLiteral("Velmorant could not create or access this installation's secure device key.");
    const QString unreachable
        = QStringLiteral("Velmorant could not reach the API. Last saved results are still available.");
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
        bool registered; // an installation record and a coverage record: the lookup runs
        QString shown;
        QString line;
    };
    const Case cases[] = {
        { "no key store", std::make_exception_ptr(VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable)),
            false, keyFailure, QStringLiteral("RegistrationForm.Error") },
        { "service unreachable",
            std::make_exception_ptr(
                NetworkError(NetworkError::cannotConnectToHost, QStringLiteral("Connection refused"))),
            false, unreachable, QStringLiteral("RegistrationForm.Error") },
        { "registered, key store gone",
            std::make_exception_ptr(VelmorantAPIError(VelmorantAPIError::Case::secureEnclaveUnavailable)), true,
            keyFailure, QStringLiteral("RegistrationCoverageCard.Error") },
        { "registered, service unreachable",
            std::make_exception_ptr(
                NetworkError(NetworkError::cannotConnectToHost, QStringLiteral("Connection refused"))),
            true, unreachable, QStringLiteral("RegistrationCoverageCard.Error") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh sample and view, and resets the view at the end, so no error
        // text carries over between cases.
        start();
        field("RegistrationEmailField")->setText(QStringLiteral("owner@example.com"));
        field("RegistrationPostCodeField")->setText(QStringLiteral("SW1A 1AA"));
        QPushButton *check = button("CheckCoverageButton");
        if (c.registered) {
            // In the registered cases the fake API must treat this device's serial as activated;
            // then the check is a lookup, which is given the failure.
            api->activations.insert(appStore->deviceProfile().serialNumber.toUpper());
            api->lookup.answers.push_back(c.failure);
            const CoverageRecord record = coverage(200);
            // The record is set as both a cached success and the stored record, so the form is
            // closed and the coverage card is the only place to start a check.
            appStore->setCoverageState(AppDataState<CoverageRecord>::success(record, record.checkedAt, true));
            appStore->setCoverageRecord(record);
            settle();
            check = child<QPushButton>(QStringLiteral("RegistrationCoverageCard.Checkagain"));
        } else {
            api->activation.answers.push_back(c.failure);
        }
        // The button must be visible in the view, so a click reaches a button the user could
        // press.
        ASSERT_TRUE(check && check->isVisibleTo(view.get()));
        check->click();
        ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCheckingCoverage(); }));
        settle();
        EXPECT_TRUE(shown(c.line));
        EXPECT_EQ(errorText(c.line), c.shown);
        // A failed check with no challenge leaves the code step hidden and does not blame the
        // email field.
        EXPECT_FALSE(shown(QStringLiteral("RegistrationCodeStep")));
        EXPECT_FALSE(shown(QStringLiteral("RegistrationForm.EmailError")));
        if (!c.registered)
            test::saveScreenshot(*view, QStringLiteral("registration-check-failed"), QSize(940, 640));

        // The next check starts without the old words.
        api->activation.gate.close();
        api->lookup.gate.close();
        check->click();
        settle();
        EXPECT_FALSE(shown(c.line));
        api->activation.gate.open();
        api->lookup.gate.open();
        ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCheckingCoverage(); }));
        // The view is destroyed before the next case's start() so the new one is built over the
        // new store.
        view.reset();
    }
}

// A refused field says so under the field only, not again under the buttons.
TEST_F(RegistrationViewTest, ARefusedFieldIsNotRepeatedUnderTheButtons)
{
    start();
    field("RegistrationEmailField")->setText(QStringLiteral("owner@example.com"));
    field("RegistrationPostCodeField")->setText(QStringLiteral("SW1A 1AA"));
    api->activations.insert(appStore->deviceProfile().serialNumber.toUpper());
    // No order found is a refusal of the entered details, which the store puts under the email
    // field.
    api->lookup.answers.push_back(std::make_exception_ptr(AppAPIError(AppAPIError::Case::noOrderFound)));
    button("CheckCoverageButton")->click();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCheckingCoverage(); }));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("RegistrationForm.EmailError")));
    // The store still holds an error message, yet the form's general error line stays hidden, so
    // the refusal is shown once.
    EXPECT_TRUE(appStore->errorMessage().has_value());
    EXPECT_FALSE(shown(QStringLiteral("RegistrationForm.Error")));
}

TEST_F(RegistrationViewTest, ReturnVerifiesAndASecondReturnIsRefusedByTheStore)
{
    start();
    // A code step with an error already showing, so the test can check that a new verification
    // hides it.
    appStore->setActivationChallenge(ActivationChallenge { QStringLiteral("challenge"), 600, 60 });
    appStore->setErrorMessage(QStringLiteral("Enter the 6-digit code from your email."));
    settle();
    EXPECT_EQ(errorText(QStringLiteral("RegistrationCodeStep.Error")),
        QStringLiteral("Enter the 6-digit code from your email."));
    test::saveScreenshot(*view, QStringLiteral("registration-code-error"), QSize(940, 760));

    QLineEdit *code = field("ActivationCodeField");
    code->setText(QStringLiteral("123456"));
    // The verification waits at the gate, so the in-progress state can be seen while it is still
    // running.
    api->verification.gate.close();
    api->verification.answers.push_back(true);
    QTest::keyClick(code, Qt::Key_Return);
    // Waits until the fake holds exactly one call, so the checks below run while verification is
    // in progress.
    ASSERT_TRUE(test::processEventsUntil([&] { return api->verification.gate.waiting() == 1; }));
    settle();
    EXPECT_FALSE(button("VerifyActivationCodeButton")->isEnabled());
    EXPECT_FALSE(button("RegistrationCodeStep.Sendanewcode")->isEnabled());
    EXPECT_TRUE(shown(QStringLiteral("RegistrationCodeStep.Progress")));
    EXPECT_FALSE(shown(QStringLiteral("RegistrationCodeStep.Error")));
    // Return stays live; the store refuses a second verification while one runs.
    EXPECT_TRUE(code->isEnabled());
    QTest::keyClick(code, Qt::Key_Return);
    settle();
    // The second Return never reaches the API; the count stays at one both while waiting and after
    // the gate opens.
    EXPECT_EQ(api->verifications.size(), 1u);
    api->verification.gate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isVerifyingActivation(); }));
    EXPECT_EQ(api->verifications.size(), 1u);
    // The third tuple element is the code sent, which is the field's text as typed.
    EXPECT_EQ(std::get<2>(api->verifications[0]), QStringLiteral("123456"));
}

TEST_F(RegistrationViewTest, FieldErrorsShowUnderTheirFields)
{
    start();
    // The same text is used for both fields, so each label can be checked on its own.
    const QString notMatched = QStringLiteral(
        "We couldn't match those details. Check them and try again, or contact support if something looks wrong.");
    appStore->setRegistrationEmailError(notMatched);
    appStore->setPostCodeError(notMatched);
    settle();
    EXPECT_TRUE(shown(QStringLiteral("RegistrationForm.EmailError")));
    EXPECT_TRUE(shown(QStringLiteral("RegistrationForm.PostcodeError")));
    EXPECT_EQ(errorText(QStringLiteral("RegistrationForm.PostcodeError")), notMatched);
    // The sample profile's serial is usable, so its error stays hidden whatever the other fields
    // show.
    EXPECT_FALSE(shown(QStringLiteral("RegistrationForm.SerialNumberError")));
    test::saveScreenshot(*view, QStringLiteral("registration-field-errors"), QSize(940, 640));

    appStore->setRegistrationEmailError(std::nullopt);
    settle();
    EXPECT_FALSE(shown(QStringLiteral("RegistrationForm.EmailError")));
}

TEST_F(RegistrationViewTest, EditingClosesOnANewSuccessfulCheckOnly)
{
    start();
    appStore->setCoverageRecord(coverage(200));
    appStore->setRegistrationState(success(QStringLiteral("100234")));
    // The view is made again after the record and success are set, so that success is the state
    // the screen starts from.
    view = std::make_unique<RegistrationView>(appStore, links);
    EXPECT_EQ(child<QLabel>(QStringLiteral("RegistrationTitle"))->text(), QStringLiteral("Device Registered"));
    EXPECT_FALSE(shown(QStringLiteral("RegistrationForm")));

    button("UpdateRegistrationDetailsButton")->click();
    EXPECT_TRUE(view->isEditingDetails());
    EXPECT_TRUE(shown(QStringLiteral("RegistrationForm")));
    EXPECT_FALSE(shown(QStringLiteral("UpdateRegistrationDetailsButton")));
    EXPECT_EQ(button("CheckCoverageButton")->text(), QStringLiteral("Refresh Registration"));

    // The form stays open through the same success, loading, failure and idle; only a success
    // after the idle closes it.
    const std::pair<RegistrationState, bool> steps[] = {
        { success(QStringLiteral("100234")), true }, // the value seen when the screen was made
        { RegistrationState::loading(), true },
        { RegistrationState::failure(AppAPIError(AppAPIError::Case::invalidCredentials)), true },
        { RegistrationState::idle(), true }, { success(QStringLiteral("100234")), false }, // new after the idle one
    };
    for (const auto &[state, editing] : steps) {
        appStore->setRegistrationState(state);
        settle();
        EXPECT_EQ(view->isEditingDetails(), editing);
        EXPECT_EQ(shown(QStringLiteral("RegistrationForm")), editing);
    }
    button("UpdateRegistrationDetailsButton")->click();
    // Reopened, an equal success to the last one keeps the form open; a success with a different
    // order closes it.
    appStore->setRegistrationState(success(QStringLiteral("100234")));
    settle();
    EXPECT_TRUE(view->isEditingDetails());
    appStore->setRegistrationState(success(QStringLiteral("100999")));
    settle();
    EXPECT_FALSE(view->isEditingDetails());
    EXPECT_TRUE(shown(QStringLiteral("UpdateRegistrationDetailsButton")));
}

TEST_F(RegistrationViewTest, CoverageCardPlanCardAndTheirLinks)
{
    start();
    CoverageRecord record = coverage(-3, QStringLiteral("Expired"));
    // A cancelled plan on an expired record: the plan card shows, and support is offered because
    // coverage stays expired.
    record.servicePlan = ServicePlanDetails { QStringLiteral("Cancelled"), QStringLiteral("2024-01-15"),
        QStringLiteral("2025-01-15"), QStringLiteral("Monthly") };
    // Eligibility comes from the saved settings; with a cancelled plan it makes the plan banner
    // appear.
    appStore->updateSettings([](AppSettings &settings) { settings.lastServicePlanEligible = true; });
    appStore->setCoverageRecord(record);
    appStore->setCoverageState(AppDataState<CoverageRecord>::success(record, clock->now(), true));
    settle();

    EXPECT_EQ(child<CopyableInfoRow>(QStringLiteral("RegistrationCoverageCard.Serial"))->value(),
        QStringLiteral("C02XY1234567"));
    EXPECT_EQ(infoValue("RegistrationCoverageCard.Status"), QStringLiteral("Expired"));
    EXPECT_EQ(infoValue("RegistrationCoverageCard.WarrantyExpiry"), QStringLiteral("2026-02-26"));
    EXPECT_EQ(infoValue("RegistrationCoverageCard.DaysRemaining"), QStringLiteral("Warranty expired 3 days ago"));
    // The cached success chooses the freshness symbol, the same cached flag the presentation tests
    // check.
    EXPECT_EQ(child<FreshnessText>(QStringLiteral("RegistrationCoverageCard.Freshness"))->symbolName(),
        QStringLiteral("externaldrive.badge.checkmark"));
    EXPECT_EQ(infoValue("RegistrationServicePlanCard.EndDate"), QStringLiteral("15 Jan 2025"));
    EXPECT_EQ(infoValue("RegistrationServicePlanCard.BillingPeriod"), QStringLiteral("Monthly"));
    EXPECT_TRUE(shown(QStringLiteral("RegistrationServicePlanCard")));
    EXPECT_TRUE(shown(QStringLiteral("ServicePlanCTABanner")));
    EXPECT_TRUE(shown(QStringLiteral("RegistrationCoverageCard.Contactsupport")));
    test::saveScreenshot(*view, QStringLiteral("registration-plan-card-banner"), QSize(940, 900));
    test::saveScreenshot(*view, QStringLiteral("registration-plan-card-banner-wide"), QSize(1400, 900));

    // Three clicks in order, card support, banner, then the code step's support, which the
    // opener's list must match.
    button("RegistrationCoverageCard.Contactsupport")->click();
    child<ServicePlanCTABanner>(QStringLiteral("ServicePlanCTABanner"))->button()->click();
    // A challenge on a registered device shows the code step but keeps the form closed, as in the
    // presentation table.
    appStore->setActivationChallenge(ActivationChallenge { QStringLiteral("again"), 600, 60 });
    settle();
    // A registered computer asked for a new code: the step and the card, no form.
    EXPECT_TRUE(shown(QStringLiteral("RegistrationCodeStep")));
    EXPECT_FALSE(shown(QStringLiteral("RegistrationForm")));
    button("RegistrationCodeStep.Contactsupport")->click();
    ASSERT_EQ(opener->opened.size(), 3u);
    EXPECT_EQ(opener->opened[0], QUrl(QStringLiteral("mailto:help@shop.test")));
    EXPECT_EQ(opener->opened[1].toString(),
        QStringLiteral("https://shop.test/warranty/?utm_source=velmorant&utm_medium=app&utm_campaign=retention"
                       "#form-section"));
    EXPECT_EQ(opener->opened[2], QUrl(QStringLiteral("mailto:help@shop.test")));

    // The check runs, and refuses the e-mail address the owner never typed.
    button("RegistrationCoverageCard.Checkagain")->click();
    settle();
    EXPECT_EQ(appStore->registrationEmailError(),
        std::optional(QStringLiteral("Enter a valid email address before checking coverage.")));
}

TEST_F(RegistrationViewTest, AnUnreadableSerialNumberDisablesTheChecksAndSaysWhy)
{
    // The serial is changed before launch, so the store sees an unreadable serial from the start.
    start([](DeviceProfile &profile) { profile.serialNumber = QStringLiteral("Unknown"); });
    settle();
    EXPECT_TRUE(shown(QStringLiteral("RegistrationForm.SerialNumberError")));
    EXPECT_EQ(errorText(QStringLiteral("RegistrationForm.SerialNumberError")), AppStore::unusableSerialNumberMessage);
    EXPECT_FALSE(button("CheckCoverageButton")->isEnabled());
    test::saveScreenshot(*view, QStringLiteral("registration-unreadable-serial"), QSize(940, 640));

    appStore->setCoverageRecord(coverage(200));
    settle();
    // The card's check-again also depends on the serial, not only the form's button.
    EXPECT_FALSE(button("RegistrationCoverageCard.Checkagain")->isEnabled());

    // Restoring the sample profile makes the serial usable again, enabling check-again and hiding
    // the error at once.
    appStore->setDeviceProfile(test::sampleDeviceProfile());
    settle();
    EXPECT_TRUE(button("RegistrationCoverageCard.Checkagain")->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("RegistrationForm.SerialNumberError")));
}

} // namespace registration_view_test
} // namespace velmorant::ui
