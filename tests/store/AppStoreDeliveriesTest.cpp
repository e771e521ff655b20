/*
 * Drives AppStore's delivery of queued instant-quote events and its client presence reports
 * through scripted senders. ScriptedEventSender records each attempt, holds it on a gate, then
 * plays the next scripted Outcome, which either returns or throws. The fixture's fake clock
 * decides when retry and presence sleeps end. The tests check delivery order, saving the queue
 * after each removal, and sorting failures into refused or deferred. They also cover the doubling
 * retry delay, the random presence interval, the presence mode, and how each loop ends quietly
 * once the store is released.
 */
#include "service/AttestedSender.h"
#include "support/AppStoreFixture.h"
#include "support/Gate.h"
#include "support/LogCapture.h"
#include "tradein/InstantQuoteEvent.h"

#include <deque>
#include <limits>

#include <gtest/gtest.h>

namespace app_store_deliveries_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

// How one send ends.
struct Outcome
{
    // Kinds other than delivered make apply() throw: an AttestedSendError for the three attested
    // kinds, and a plain runtime_error for the rest.
    enum class Kind { delivered, rejected, appCheckUnavailable, invalidResponse, otherError };
    Kind kind = Kind::delivered;
    int status = 0;

    static Outcome delivered() { return {}; }
    // The status is thrown unchanged, so the store's sorting, not this helper, decides whether it
    // counts as refused or deferred.
    static Outcome rejected(int status) { return { Kind::rejected, status }; }

    void apply() const
    {
        switch (kind) {
        case Kind::delivered:
            return;
        case Kind::rejected:
            throw AttestedSendError::rejected(status);
        case Kind::appCheckUnavailable:
            throw AttestedSendError::appCheckUnavailable();
        case Kind::invalidResponse:
            throw AttestedSendError::invalidResponse();
        case Kind::otherError:
            throw std::runtime_error("connection reset");
        }
    }
};

// Answers each send with the next scripted outcome (then `otherwise`), each held on the gate.
class ScriptedEventSender : public InstantQuoteEventSending
{
public:
    // The attempt is recorded before waiting on the gate, so `sent` counts sends that are still
    // held. onSend runs before the pass, so closing the gate there holds this same send.
    QCoro::Task<void> send(InstantQuoteEvent event, Uuid installationID) override
    {
        sent.push_back(event.id);
        installationIDs.push_back(installationID);
        if (onSend)
            onSend();
        auto passing = gate.pass();
        co_await std::move(passing);
        // The outcome is taken after the gate opens, so scripted outcomes are used in the order
        // sends finish. Once the deque is empty, `otherwise` answers every later send.
        Outcome outcome = otherwise;
        if (!outcomes.empty()) {
            outcome = outcomes.front();
            outcomes.pop_front();
        }
        outcome.apply();
    }

    std::deque<Outcome> outcomes;
    Outcome otherwise;
    std::vector<Uuid> sent;
    std::vector<Uuid> installationIDs;
    std::function<void()> onSend;
    Gate gate;
};

// Records each report, then throws the set failure. It never waits, so each report finishes within
// the same event-loop pass.
class ScriptedPresenceSender : public ClientPresenceSending
{
public:
    QCoro::Task<void> send(ClientPresenceReport report) override
    {
        reports.push_back(report);
        if (failure)
            failure->apply();
        co_return;
    }

    std::vector<ClientPresenceReport> reports;
    std::optional<Outcome> failure;
};

InstantQuoteEvent event()
{
    InstantQuoteEvent value;
    // A random identifier is what tells events apart in the `sent` lists.
    value.id = Uuid::random();
    value.appVersion = QStringLiteral("1.0");
    value.appBuild = QStringLiteral("1");
    value.payload.event = QStringLiteral("price_offered");
    return value;
}

std::vector<Uuid> idsOf(const std::vector<InstantQuoteEvent> &events)
{
    std::vector<Uuid> ids;
    for (const InstantQuoteEvent &queued : events)
        ids.push_back(queued.id);
    return ids;
}

class AppStoreDeliveriesTest : public AppStoreFixture
{
protected:
    AppStoreDeliveriesTest() { eventSender = nullptr; }

    // The fixture's usual dependencies, with both senders replaced by this suite's scripted ones.
    AppStore::Dependencies scriptedDependencies()
    {
        AppStore::Dependencies result = dependencies();
        result.instantQuoteEventSender = sender;
        result.clientPresenceSender = presence;
        return result;
    }

    // Launches over the scripted senders with these events already saved.
    void launchWith(std::vector<InstantQuoteEvent> events, const std::function<void(AppSettings &)> &seed = {})
    {
        AppSettings settings = AppSettings::defaultValue();
        settings.pendingInstantQuoteEvents = std::move(events);
        if (seed)
            seed(settings);
        persistSettings(settingsStore, settings);
        // Counted before creating the store, so the wait below needs a hand-over from this new
        // store even when an earlier case in the same test already made one.
        const std::size_t handOvers = reminderService->calls.size();
        appStore = AppStore::create(scriptedDependencies());
        // The start-up task hands the reminders over, then starts the drain.
        ASSERT_TRUE(processEventsUntil([&] { return reminderService->calls.size() > handOvers; }));
        // Then waits until at least one task sleeps on the fake clock before handing control back
        // to the test.
        ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() >= 1; }));
    }

    // Moves the clock on by `seconds` and tells how many sends that caused.
    size_t sendsDuring(double seconds)
    {
        // Works from the change in sender->sent, so held and failed attempts both count.
        const size_t before = sender->sent.size();
        clock->advance(seconds);
        QCoreApplication::processEvents();
        return sender->sent.size() - before;
    }

    // For 60 this advances 59 seconds and expects no send, then 1 more second and expects exactly
    // one.
    void expectRetryAfter(int seconds)
    {
        EXPECT_EQ(sendsDuring(seconds - 1), 0u) << "before " << seconds << " s";
        EXPECT_EQ(sendsDuring(1), 1u) << "at " << seconds << " s";
    }

    std::shared_ptr<ScriptedEventSender> sender = std::make_shared<ScriptedEventSender>();
    std::shared_ptr<ScriptedPresenceSender> presence = std::make_shared<ScriptedPresenceSender>();
    LogCapture storeLog { QStringLiteral("com.pennavorthltd.Velmorant.AppStore") };
};

} // namespace

// The delay starts at 60 seconds and doubles with each attempt, capped at 3600. Attempt 5 gives
// 1920, attempt 6 would give 3840 and is capped to 3600, and a negative attempt gives 0.
TEST(InstantQuoteRetryDelay, DoublesFromOneMinuteUpToAnHour)
{
    const std::vector<int> expected { 60, 120, 240, 480, 960, 1920, 3600, 3600, 3600 };
    for (int attempt = 0; attempt < int(expected.size()); ++attempt)
        EXPECT_EQ(AppStore::instantQuoteRetryDelaySeconds(attempt), expected[attempt]) << attempt;
    EXPECT_EQ(AppStore::instantQuoteRetryDelaySeconds(1000), 3600);
    EXPECT_EQ(AppStore::instantQuoteRetryDelaySeconds(-1), 0);
}

TEST_F(AppStoreDeliveriesTest, DeliversInOrderSavingAfterEachRemoval)
{
    const std::vector<InstantQuoteEvent> events { event(), event(), event() };
    std::vector<size_t> savedPendingAtSend;
    // Re-closing the gate on each send lets exactly one send through per open.
    sender->onSend = [this] { sender->gate.close(); }; // one send at a time
    launchWith(events);
    const Uuid installation = appStore->settings().instantQuoteInstallationID;
    // Each gate.open() finishes the current send and runs the drain on to the next held send
    // before returning, so exactly one send is waiting at each check.
    for (int step = 0; step < 3; ++step) {
        ASSERT_EQ(sender->gate.waiting(), 1);
        savedPendingAtSend.push_back(savedSettings().pendingInstantQuoteEvents.size());
        sender->gate.open();
    }
    EXPECT_EQ(sender->sent, idsOf(events));
    EXPECT_EQ(sender->installationIDs, std::vector<Uuid>(3, installation));
    // The saved queue still holds the event being sent: 3, then 2, then 1. An event is removed and
    // saved only after its delivery succeeds.
    EXPECT_EQ(savedPendingAtSend, (std::vector<size_t> { 3, 2, 1 }));
    EXPECT_TRUE(savedSettings().pendingInstantQuoteEvents.empty());
    EXPECT_EQ(storeLog.count(QStringLiteral("Instant quote event")), 0);
}

// Statuses 400, 404 and 499, and even 200 and 204 when reported as rejected, count as refused. The
// event moves to the rejected list and the next one goes at once. Statuses 401, 408, 429 and 5xx
// count as deferred, as do a missing attestation token, an invalid response and any other error.
// In those cases the whole queue is kept and a retry sleeps.
TEST_F(AppStoreDeliveriesTest, SortsEachFailureIntoRefusedOrDeferred)
{
    using K = Outcome::Kind;
    struct Case
    {
        Outcome outcome;
        bool refused;
    };
    const std::vector<Case> cases {
        { Outcome::rejected(400), true },
        { Outcome::rejected(404), true },
        { Outcome::rejected(499), true },
        { Outcome::rejected(200), true },
        { Outcome::rejected(204), true },
        { Outcome::rejected(401), false },
        { Outcome::rejected(408), false },
        { Outcome::rejected(429), false },
        { Outcome::rejected(500), false },
        { Outcome::rejected(503), false },
        { { K::appCheckUnavailable }, false },
        { { K::invalidResponse }, false },
        { { K::otherError }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.outcome.kind) << " " << c.outcome.status);
        // Resets the fixture for each case. A new sender and a cleared log keep the counts of each
        // case separate.
        TearDown();
        sender = std::make_shared<ScriptedEventSender>();
        storeLog.clear();
        const std::vector<InstantQuoteEvent> events { event(), event() };
        sender->outcomes = { c.outcome };
        // Measured before launch, so the check below needs a sleeper added by this deferral.
        const size_t sleepersBefore = clock->pendingSleepers();
        launchWith(events);
        const AppSettings saved = savedSettings();
        if (c.refused) {
            // The next event goes at once, in the same drain.
            EXPECT_EQ(sender->sent, idsOf(events));
            EXPECT_EQ(idsOf(saved.rejectedInstantQuoteEvents), std::vector<Uuid> { events[0].id });
            EXPECT_TRUE(saved.pendingInstantQuoteEvents.empty());
            EXPECT_EQ(storeLog.count(QStringLiteral("Instant quote event rejected and retained for review")), 1);
        } else {
            EXPECT_EQ(sender->sent, std::vector<Uuid> { events[0].id });
            EXPECT_EQ(saved.pendingInstantQuoteEvents, events);
            EXPECT_TRUE(saved.rejectedInstantQuoteEvents.empty());
            EXPECT_EQ(storeLog.count(QStringLiteral("Instant quote event delivery deferred")), 1);
            EXPECT_GT(clock->pendingSleepers(), sleepersBefore); // the retry waits
        }
        // Never into the diagnostics log.
        for (const DiagnosticEvent &entry : appStore->debugEvents())
            EXPECT_FALSE(entry.message.startsWith(QStringLiteral("Instant quote event")));
    }
}

// With 503 on every send, one send happens at launch, then retries at 60, 120 and so on up to the
// 3600 cap. A delivery on the next 3600-second retry empties the queue, for 10 sends in all. A new
// event then goes at once as send 11, and its retries start again at 60 seconds.
TEST_F(AppStoreDeliveriesTest, RetriesWithGrowingDelaysUntilADeliveryStartsOver)
{
    sender->otherwise = Outcome::rejected(503);
    launchWith({ event() });
    ASSERT_EQ(sender->sent.size(), 1u);
    for (int delay : { 60, 120, 240, 480, 960, 1920, 3600, 3600 })
        expectRetryAfter(delay);

    sender->outcomes = { Outcome::delivered() };
    expectRetryAfter(3600);
    EXPECT_TRUE(appStore->settings().pendingInstantQuoteEvents.empty());

    // The next deferral starts again at one minute.
    appStore->updateSettings([](AppSettings &settings) { settings.pendingInstantQuoteEvents.push_back(event()); });
    appStore->startInstantQuoteEventDrain();
    EXPECT_EQ(sender->sent.size(), 11u);
    expectRetryAfter(60);
    expectRetryAfter(120);
}

// While a retry waits, a fresh drain resends the front event and is deferred again. It adds no
// sleeper and does not advance the attempt count, so the retries still come at 60, then 120.
TEST_F(AppStoreDeliveriesTest, ADeferralWhileARetryWaitsAddsNoRetryAndNoAttempt)
{
    sender->otherwise = Outcome::rejected(503);
    launchWith({ event() });
    const size_t sleepers = clock->pendingSleepers();
    const Uuid first = appStore->settings().pendingInstantQuoteEvents.front().id;

    appStore->updateSettings([](AppSettings &settings) { settings.pendingInstantQuoteEvents.push_back(event()); });
    appStore->startInstantQuoteEventDrain();
    ASSERT_EQ(sender->sent, (std::vector<Uuid> { first, first }));
    EXPECT_EQ(clock->pendingSleepers(), sleepers);
    expectRetryAfter(60);
    expectRetryAfter(120);
}

// With a drain held mid-send, a second drain request starts nothing. The event appended in the
// meantime is sent by the running drain once the gate opens.
TEST_F(AppStoreDeliveriesTest, AnEventAppendedDuringASendGoesInTheSameDrain)
{
    const InstantQuoteEvent first = event();
    const InstantQuoteEvent appended = event();
    sender->gate.close();
    launchWith({ first });
    ASSERT_EQ(sender->gate.waiting(), 1);
    appStore->updateSettings([&](AppSettings &settings) { settings.pendingInstantQuoteEvents.push_back(appended); });
    appStore->startInstantQuoteEventDrain(); // a drain runs: nothing more starts
    EXPECT_EQ(sender->gate.waiting(), 1);
    sender->gate.open();
    EXPECT_EQ(sender->sent, (std::vector<Uuid> { first.id, appended.id }));
    EXPECT_TRUE(savedSettings().pendingInstantQuoteEvents.empty());
}

TEST_F(AppStoreDeliveriesTest, TheNoOpSenderEmptiesTheQueue)
{
    AppSettings settings = AppSettings::defaultValue();
    settings.pendingInstantQuoteEvents = { event(), event(), event() };
    persistSettings(settingsStore, settings);
    // The fixture's launch() uses eventSender, so this test runs with a sender that succeeds
    // without doing anything.
    eventSender = std::make_shared<NoOpInstantQuoteEventSender>();
    launch();
    // The drain starts after the start-up task has handed the reminders over.
    ASSERT_TRUE(processEventsUntil([&] { return appStore->settings().pendingInstantQuoteEvents.empty(); }));
    EXPECT_TRUE(savedSettings().pendingInstantQuoteEvents.empty());
}

// Releasing the store ends the retry sleep, which is seen as the sleeper count dropping. Advancing
// past the retry delay afterwards sends nothing more.
TEST_F(AppStoreDeliveriesTest, AStoreReleasedWhileARetrySleepsEndsItQuietly)
{
    sender->otherwise = Outcome::rejected(503);
    launchWith({ event() });
    const size_t sleepers = clock->pendingSleepers();
    std::weak_ptr<AppStore> weak = appStore;
    appStore.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() < sleepers; }));
    clock->advance(3600);
    QCoreApplication::processEvents();
    EXPECT_EQ(sender->sent.size(), 1u);
}

// Each 64-bit draw is multiplied by 61 and the high half of the product is added to 270, giving
// 270–330 seconds. A draw of 16 gives 270, max gives 330 and max / 2 gives 300. Draws whose low
// half falls below the threshold are replaced by the next draw, and `used` counts the draws taken.
TEST(PresenceInterval, HighHalfOfTheProductWithRejectedDrawsReplaced)
{
    const quint64 max = std::numeric_limits<quint64>::max();
    struct Case
    {
        std::vector<quint64> draws;
        int seconds;
        size_t used;
    };
    const std::vector<Case> cases {
        { { 16 }, 270, 1 },
        { { max }, 330, 1 },
        { { 0, max }, 330, 2 }, // 0 × 61 leaves a low half below 16
        { { 0, 0, 16 }, 270, 3 },
        { { max / 2 }, 300, 1 },
    };
    for (const Case &c : cases) {
        size_t next = 0;
        EXPECT_EQ(AppStore::presenceIntervalSeconds([&] { return c.draws.at(next++); }), c.seconds);
        EXPECT_EQ(next, c.used);
    }
}

TEST_F(AppStoreDeliveriesTest, PresenceReportsAtOnceThenAfterEachDrawnInterval)
{
    // Empty queue and completed onboarding, so only presence reports are in play.
    launchWith({}, [](AppSettings &settings) { settings.hasCompletedOnboarding = true; });
    std::deque<quint64> draws { 0, 16, std::numeric_limits<quint64>::max() };
    appStore->setPresenceRandomSource([&draws] {
        const quint64 next = draws.front();
        draws.pop_front();
        return next;
    });
    // The first start reports at once. The second call adds nothing, since reporting starts only
    // once per store.
    appStore->startClientPresenceReporting();
    appStore->startClientPresenceReporting(); // once per store
    ASSERT_EQ(presence->reports.size(), 1u);

    const auto reportsDuring = [&](double seconds) {
        const size_t before = presence->reports.size();
        clock->advance(seconds);
        QCoreApplication::processEvents();
        return presence->reports.size() - before;
    };
    // Draw 0 is rejected and 16 gives 270 seconds. The next draw, max, gives 330. Swapping in {16}
    // before the 330th second supplies the draw taken after that report.
    EXPECT_EQ(reportsDuring(269), 0u);
    EXPECT_EQ(reportsDuring(1), 1u);
    EXPECT_EQ(reportsDuring(329), 0u);
    draws = { 16 };
    EXPECT_EQ(reportsDuring(1), 1u);

    const AppBundleInfo bundle = AppBundleInfo::main();
    const ClientPresenceReport &report = presence->reports.front();
    EXPECT_EQ(report.schemaVersion, 1);
    EXPECT_EQ(report.installationID, appStore->settings().instantQuoteInstallationID);
    // Missing bundle versions fall back to "unknown".
    EXPECT_EQ(report.appVersion, bundle.shortVersion.value_or(QStringLiteral("unknown")));
    EXPECT_EQ(report.appBuild, bundle.version.value_or(QStringLiteral("unknown")));

    // Released: the sleeping loop ends without another report.
    appStore.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const size_t reports = presence->reports.size();
    clock->advance(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(presence->reports.size(), reports);
}

// Before onboarding the mode is setup, whatever the selling switch says. After it, the switch
// chooses buy or sell.
TEST_F(AppStoreDeliveriesTest, PresenceModeFollowsOnboardingThenTheSellingSwitch)
{
    struct Case
    {
        bool onboarded;
        bool selling;
        ClientPresenceMode mode;
    };
    for (const Case &c : std::vector<Case> { { false, true, ClientPresenceMode::setup },
             { true, false, ClientPresenceMode::buy }, { true, true, ClientPresenceMode::sell } }) {
        TearDown();
        presence = std::make_shared<ScriptedPresenceSender>();
        launchWith({}, [&](AppSettings &settings) {
            settings.hasCompletedOnboarding = c.onboarded;
            settings.orvantaModeEnabled = c.selling;
        });
        appStore->requestClientPresenceReport();
        ASSERT_EQ(presence->reports.size(), 1u);
        EXPECT_EQ(presence->reports[0].mode, c.mode);
    }
    // Switching to selling mode reports at once.
    appStore->setOrvantaModeEnabled(false);
    appStore->setOrvantaModeEnabled(true);
    ASSERT_EQ(presence->reports.size(), 3u);
    EXPECT_EQ(presence->reports[1].mode, ClientPresenceMode::buy);
    EXPECT_EQ(presence->reports[2].mode, ClientPresenceMode::sell);
}

// Draws of 16 fix every interval at 270 seconds. A 500 failure is logged as deferred on each
// report: one at once and one at 270. Missing-token failures are logged only once per run, even
// across three more reports, and no failure ever reaches the diagnostics list.
TEST_F(AppStoreDeliveriesTest, AFailedReportOnlyLogsAndTheLoopGoesOn)
{
    launchWith({});
    appStore->setPresenceRandomSource([] { return quint64(16); });
    presence->failure = Outcome::rejected(500);
    appStore->startClientPresenceReporting();
    clock->advance(270);
    QCoreApplication::processEvents();
    EXPECT_EQ(presence->reports.size(), 2u);
    EXPECT_EQ(storeLog.count(QStringLiteral("Client presence delivery deferred")), 2);

    // Without an attestation token every report fails alike: logged once per run.
    storeLog.clear();
    presence->failure = Outcome { Outcome::Kind::appCheckUnavailable };
    clock->advance(270 * 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(presence->reports.size(), 5u);
    EXPECT_EQ(storeLog.count(QStringLiteral("Client presence delivery deferred")), 1);
    EXPECT_TRUE(appStore->debugEvents().empty());
}

} // namespace app_store_deliveries_test
