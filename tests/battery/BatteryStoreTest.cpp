/*
 * Drives BatteryStore through the fixture's fake clock, power reader, repository, notification
 * service, sleep and wake source and file chooser. The tests cover the refresh loop and its saves,
 * temperature alert episodes, the notification permission request, the ordering of work around the
 * initial load, and report export. Gates on the fakes hold an asynchronous call open, so a test
 * can observe the store while a load, save, read, notification or choice is pending. The last test
 * calls the free helpers that open or reveal a report and that look for a battery settings panel.
 */
#include "support/BatteryStoreFixture.h"

#include "battery/BatteryPowerService.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/FakeFileOpener.h"
#include "support/LogCapture.h"
#include "support/StalledPowerSupplyTree.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace battery_store_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

class BatteryStoreTest : public BatteryStoreFixture
{
};

TEST_F(BatteryStoreTest, ThresholdIsLimitedAtConstructionAndInTheSetter)
{
    // Given and expected values show the allowed range is 30 to 45 with both ends included: 29 and
    // -100 become 30, and 46 becomes 45.
    const std::vector<std::pair<int, int>> cases { { 29, 30 }, { 30, 30 }, { 45, 45 }, { 46, 45 }, { -100, 30 } };
    for (const auto &[given, expected] : cases) {
        SCOPED_TRACE(given);
        auto constructed = BatteryStore::create(false, given, services());
        EXPECT_EQ(constructed->preferences().temperatureAlertThresholdCelsius, expected);
        // The setter applies the same limit, here to a value already limited at construction.
        constructed->setTemperatureAlertThreshold(given);
        EXPECT_EQ(constructed->preferences().temperatureAlertThresholdCelsius, expected);
    }
}

TEST_F(BatteryStoreTest, LoopLoadsOnceThenRefreshesEveryThirtySeconds)
{
    power->snapshot = reading(80, false);
    launch();
    // After launch there is exactly one load, one read and two saves.
    EXPECT_EQ(repository->loads, 1);
    EXPECT_EQ(power->reads, 1) << "the first cycle follows the load";
    EXPECT_EQ(repository->saves, 2) << "a save after loading and one after the cycle";
    EXPECT_EQ(store->snapshot(), reading(80, false));

    QSignalSpy snapshots(store.get(), &BatteryStore::snapshotChanged);
    QSignalSpy healthReadings(store.get(), &BatteryStore::nativeHealthChanged);
    QSignalSpy permissions(store.get(), &BatteryStore::notificationStateChanged);
    // The fake clock moves only when told: 29.9 seconds is just short of the 30-second interval,
    // so no second read yet.
    clock->advance(29.9);
    EXPECT_EQ(power->reads, 1);
    clock->advance(0.1);
    EXPECT_EQ(power->reads, 2);
    // Sixty more seconds give two more cycles, reads 3 and 4, each with a save, so saves go from 3
    // to 5.
    clock->advance(60);
    EXPECT_EQ(power->reads, 4);
    EXPECT_EQ(repository->saves, 5);
    // Three cycles have run since the spies were attached, and each published a snapshot, a health
    // reading and a permission state.
    EXPECT_EQ(snapshots.size(), 3) << "every assignment is published, equal or not";
    EXPECT_EQ(healthReadings.size(), 3);
    EXPECT_EQ(permissions.size(), 3);
    // Four cycles so far, each asking for native health with false; only refreshNativeHealth(true)
    // passes true.
    EXPECT_EQ(health->requests, (std::vector<bool>(4, false)));

    // refreshNow runs one extra cycle outside the timer.
    await(store->refreshNow());
    EXPECT_EQ(power->reads, 5);
    EXPECT_EQ(repository->loads, 1) << "refreshNow never loads";
    await(store->refreshNativeHealth(true));
    EXPECT_EQ(health->requests.back(), true);
}

TEST_F(BatteryStoreTest, WithoutABatteryTheStateIsStillSaved)
{
    launch();
    // A cycle with no power reading leaves no snapshot but still saves, the third save after the
    // two from launch.
    cycle(std::nullopt);
    EXPECT_FALSE(store->snapshot());
    EXPECT_EQ(repository->saves, 3);
}

TEST_F(BatteryStoreTest, TheLoopHoldsTheStoreWeaklyAndACycleHoldsItStrongly)
{
    launch();
    // Only the test holds the store strongly, so dropping it frees the store while its loop is
    // running.
    std::weak_ptr<BatteryStore> weak = store;
    store.reset();
    EXPECT_TRUE(weak.expired());
    // Without the store, the loop stops and leaves nothing sleeping on the fake clock.
    EXPECT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() == 0; })) << "the loop ends";

    launch(true, 35);
    weak = store;
    // Closing the gate holds the notification post, so a cycle stays in flight.
    notifications->gate.close();
    // 40 degrees is above the threshold of 35, so this cycle posts a temperature alert.
    cycle(reading(50, false, false, 40));
    ASSERT_EQ(notifications->gate.waiting(), 1) << "the temperature notification is being posted";
    store.reset();
    EXPECT_FALSE(weak.expired()) << "the cycle in flight keeps the store";
    // Opening the gate lets the cycle finish and drop the last strong reference.
    notifications->gate.open();
    EXPECT_TRUE(weak.expired());
}

TEST_F(BatteryStoreTest, TemperatureAlertEpisodes)
{
    struct Step
    {
        std::optional<double> temperature;
        bool expectedActive;
        int expectedNotifications;
    };
    // With threshold 35, an episode starts at or above 35 and notifies once. It stays active until
    // a reading two degrees below, 33, ends it. A missing temperature makes the alert inactive
    // without ending the episode, so 35.5 afterwards sends nothing new.
    const std::vector<Step> steps {
        { 30.0, false, 0 },
        { 35.0, true, 1 }, // at the threshold
        { 34.0, true, 1 }, // within two degrees: stays active
        { 36.0, true, 1 }, // same episode
        { 33.0, false, 1 }, // two below: the episode ends
        { 35.0, true, 2 },
        { std::nullopt, false, 2 }, // no temperature: inactive, but the episode goes on
        { 35.5, true, 2 },
        { 33.0, false, 2 },
        { 35.0, true, 3 },
    };
    launch(true, 35);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        cycle(reading(60, false, false, steps[i].temperature));
        EXPECT_EQ(store->temperatureAlertIsActive(), steps[i].expectedActive);
        EXPECT_EQ(int(notifications->sent.size()), steps[i].expectedNotifications);
    }
    // The last notification reports the reading that started its episode, written with one decimal
    // place.
    EXPECT_EQ(notifications->sent.back().suffix, "temperature");
    EXPECT_EQ(notifications->sent.back().title, "Battery temperature alert");
    EXPECT_EQ(notifications->sent.back().body,
        "Let your Mac cool if practical. The reported battery temperature is 35.0\u00b0C.");
}

TEST_F(BatteryStoreTest, SwitchingAlertsOrThresholdOpensANewEpisode)
{
    launch(true, 35);
    // One hot reading starts an episode and sends one notification.
    cycle(reading(60, false, false, 40));
    ASSERT_EQ(notifications->sent.size(), 1u);

    // Turning alerts off clears the active state at once, and later cycles skip the temperature
    // check.
    store->setTemperatureAlertsEnabled(false);
    EXPECT_FALSE(store->temperatureAlertIsActive());
    cycle(reading(60, false, false, 40));
    EXPECT_EQ(notifications->sent.size(), 1u) << "off: no evaluation";
    // Turning alerts back on evaluates the last reading at once, so 40 degrees starts a new
    // episode without waiting for a cycle.
    store->setTemperatureAlertsEnabled(true);
    EXPECT_TRUE(store->temperatureAlertIsActive());
    EXPECT_EQ(notifications->sent.size(), 2u) << "off and on again while hot: one new notification";

    // A new threshold also opens a new episode: 40 still exceeds 38 and notifies, while 45 is not
    // reached and leaves the alert inactive.
    store->setTemperatureAlertThreshold(38);
    EXPECT_EQ(notifications->sent.size(), 3u) << "a new threshold still exceeded: one new notification";
    store->setTemperatureAlertThreshold(45);
    EXPECT_FALSE(store->temperatureAlertIsActive());
    EXPECT_EQ(notifications->sent.size(), 3u);
}

TEST_F(BatteryStoreTest, PermissionIsAskedOnlyWhileNotDetermined)
{
    // Each case sets the fake's state before launch, the state a permission request leads to, and
    // whether the request fails.
    struct Case
    {
        const char *name;
        NotificationPreferenceState before;
        std::optional<NotificationPreferenceState> granted;
        bool fails;
        int expectedRequests;
        NotificationPreferenceState expectedState;
    };
    const std::vector<Case> cases {
        { "not determined, granted", NotificationPreferenceState::notDetermined,
            NotificationPreferenceState::authorized, false, 1, NotificationPreferenceState::authorized },
        { "not determined, refused", NotificationPreferenceState::notDetermined, NotificationPreferenceState::denied,
            false, 1, NotificationPreferenceState::denied },
        { "request fails", NotificationPreferenceState::notDetermined, std::nullopt, true, 1,
            NotificationPreferenceState::denied },
        { "already denied", NotificationPreferenceState::denied, std::nullopt, false, 0,
            NotificationPreferenceState::denied },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case, so request counts start at zero.
        notifications = std::make_shared<FakeBatteryNotificationService>();
        notifications->state = c.before;
        notifications->stateAfterRequest = c.granted;
        notifications->requestFails = c.fails;
        launch();
        store->setTemperatureAlertsEnabled(true);
        // The request completes asynchronously, so the test waits for the expected state; a failed
        // request ends as denied.
        EXPECT_TRUE(processEventsUntil([&] { return store->notificationState() == c.expectedState; }));
        EXPECT_EQ(notifications->requests, c.expectedRequests);
        // Toggling again after the state has settled must not ask a second time.
        store->setTemperatureAlertsEnabled(false);
        store->setTemperatureAlertsEnabled(true);
        EXPECT_EQ(notifications->requests, c.expectedRequests) << "asked at most once";
        // The store is dropped so the next case launches with its own fake.
        store.reset();
    }
}

TEST_F(BatteryStoreTest, PreferencesReachTheOwnerOncePerChange)
{
    launch();
    std::vector<BatteryPreferences> received;
    // onPreferencesChanged is the owner's callback; the signal is counted alongside it.
    store->onPreferencesChanged = [&](const BatteryPreferences &preferences) { received.push_back(preferences); };
    QSignalSpy published(store.get(), &BatteryStore::preferencesChanged);

    store->setTemperatureAlertsEnabled(true);
    // 50 is above the upper limit and arrives as 45; enabling alerts before it arrived with the
    // default 35.
    store->setTemperatureAlertThreshold(50);
    store->setPreferences({ false, 31 });
    // Three changes give three callbacks and three signals, each carrying the full preferences
    // after the change.
    const std::vector<BatteryPreferences> expected { { true, 35 }, { true, 45 }, { false, 31 } };
    EXPECT_EQ(received, expected);
    EXPECT_EQ(published.size(), 3);
}

TEST_F(BatteryStoreTest, LatestCompletedCheckIsTheNewestWithAResult)
{
    // Builds a record with a phase, an optional completion date and, when ending is true, an
    // ending health reading.
    const auto check = [](const char *completed, BatteryCheckPhase phase, bool ending) {
        BatteryCheckRecord record;
        record.id = Uuid::random();
        record.phase = phase;
        if (completed)
            record.completedAt = at(completed);
        if (ending)
            record.endingHealth = BatteryHealthReading { at("2026-01-01T00:00:00Z"), 90, {}, {}, {} };
        return record;
    };
    // The newest record has no ending health and the second newest was cancelled, so the answer is
    // the third, which is complete, has a result and is newer than the first.
    repository->stored.checkHistory = {
        check("2026-02-01T00:00:00Z", BatteryCheckPhase::complete, true),
        check("2026-02-03T00:00:00Z", BatteryCheckPhase::cancelled, true),
        check("2026-02-02T00:00:00Z", BatteryCheckPhase::complete, true),
        check("2026-02-04T00:00:00Z", BatteryCheckPhase::complete, false),
    };
    launch();
    EXPECT_EQ(store->latestCompletedCheck(), repository->stored.checkHistory[2]);
}

TEST_F(BatteryStoreTest, SleepDuringRecordingIsSavedBeforeTheSuspend)
{
    launch();
    cycle(full());
    // The monitor starts after a full reading and waits for the unplug before recording.
    await(store->startBatteryMonitor());
    sleepWake->sleep();
    EXPECT_FALSE(sleepWake->delayHeld()) << "nothing to record while waiting for the unplug";
    EXPECT_TRUE(store->activeMonitor()->events.empty());

    // This cycle starts recording, so the next sleep has an event to save.
    cycle(90, false);
    // The save is held so the suspend delay can be seen held until the save ends.
    repository->saveGate.close();
    const int saves = repository->saves;
    sleepWake->sleep();
    EXPECT_TRUE(sleepWake->delayHeld()) << "the suspend waits for the save";
    ASSERT_EQ(store->activeMonitor()->events.size(), 1u);
    EXPECT_EQ(store->activeMonitor()->events[0].kind, BatterySessionEventKind::sleep);
    EXPECT_EQ(store->activeMonitor()->events[0].detail, "Mac entered sleep");
    // Once the save completes the delay is released and the stored state holds the sleep event.
    repository->saveGate.open();
    EXPECT_FALSE(sleepWake->delayHeld());
    EXPECT_EQ(repository->saves, saves + 1);
    EXPECT_EQ(repository->stored.activeMonitor->events.size(), 1u);

    const int reads = power->reads;
    // Waking runs a refresh cycle and appends a wake event after the sleep event.
    sleepWake->wake();
    EXPECT_TRUE(processEventsUntil([&] { return power->reads == reads + 1; })) << "waking refreshes";
    EXPECT_EQ(store->activeMonitor()->events.back().detail, "Mac woke from sleep");
}

TEST_F(BatteryStoreTest, OperationsAskedBeforeTheLoadWaitForItAndRunInOrder)
{
    BatteryCheckRecord finished;
    finished.id = Uuid::random();
    finished.phase = BatteryCheckPhase::cancelled;
    repository->stored.checkHistory = { finished };
    // The load is held, so the store exists before its state has been read.
    repository->loadGate.close();
    power->snapshot = full();
    store = BatteryStore::create(false, 35, services());
    ASSERT_EQ(repository->loadGate.waiting(), 1);

    // Both calls wait behind the load instead of running on the state the store holds before it.
    auto checking = store->startHealthCheck();
    auto refreshing = store->refreshNow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->activeCheck()) << "held until the load";
    EXPECT_EQ(power->reads, 0);
    EXPECT_EQ(repository->saves, 0) << "nothing written before the load";

    repository->loadGate.open();
    await(std::move(checking));
    await(std::move(refreshing));
    // The check started on the loaded state, so loading does not overwrite it, and the finished
    // check from the file stays in the history.
    ASSERT_TRUE(store->activeCheck()) << "the check started after the load survives it";
    // With the full reading set before creation, the new check begins in readyAtFull.
    EXPECT_EQ(store->activeCheck()->phase, BatteryCheckPhase::readyAtFull);
    EXPECT_EQ(store->checkHistory().size(), 1u);
    EXPECT_EQ(repository->stored.activeCheck, store->activeCheck());
    // Every save recorded a history of one, so no save wrote the empty history from before the
    // load.
    for (size_t size : repository->savedHistorySizes)
        EXPECT_EQ(size, 1u) << "the history was never written empty";
}

TEST_F(BatteryStoreTest, RefreshesAskedDuringACycleShareTheNextOne)
{
    launch();
    const int reads = power->reads;
    // The power read is held so the first refresh's cycle stays in flight.
    power->gate.close();
    auto first = store->refreshNow();
    auto second = store->refreshNow();
    auto third = store->refreshNow();
    // Only one read has started though three refreshes were asked.
    EXPECT_EQ(power->reads, reads + 1) << "one cycle at a time";
    power->gate.open();
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    // After the held cycle ends, one further cycle answers all the refreshes asked while it ran.
    EXPECT_EQ(power->reads, reads + 2) << "one more cycle served both waiting requests";
}

TEST_F(BatteryStoreTest, AStalledPowerSupplyReadLeavesTheMainThreadFree)
{
    // The tree's reads stall until released; the guard releases it however the test ends.
    StalledPowerSupplyTree stalled;
    ASSERT_TRUE(stalled.ok());
    const auto release = qScopeGuard([&] { stalled.release(); });
    BatteryStore::Services live = services();
    // The real power service reads the stalled path with the fixture's clock, so its timeout
    // follows the fake time.
    live.powerReader = std::make_shared<BatteryPowerService>(clock, stalled.path());
    LogCapture log("com.pennavorthltd.Velmorant.Battery");
    store = BatteryStore::create(false, 35, live);
    // The first save follows the load while the first cycle's read is still stalled.
    ASSERT_TRUE(processEventsUntil([&] { return repository->saves == 1; })) << "loaded; the first cycle reads";

    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    // A zero-delay timer firing shows that events are processed during the stalled read.
    EXPECT_TRUE(processEventsUntil([&] { return timerFired; }, 2000)) << "the event loop runs during the read";

    // Moving the clock past the read timeout ends the cycle without a snapshot, and the cycle
    // saves.
    clock->advance(BatteryPowerService::defaultTimeout);
    ASSERT_TRUE(processEventsUntil([&] { return repository->saves == 2; })) << "the timed-out cycle ends";
    EXPECT_FALSE(store->snapshot());

    // The next cycle waits one refresh interval, then times out again on the same stalled tree.
    clock->advance(BatteryStore::refreshInterval);
    clock->advance(BatteryPowerService::defaultTimeout);
    EXPECT_TRUE(processEventsUntil([&] { return repository->saves == 3; })) << "the next cycle runs";
    EXPECT_FALSE(store->snapshot());
    // Two timeouts give a single log line.
    EXPECT_EQ(log.messages().filter("Reading the power supplies timed out").size(), 1) << "logged once";
}

class BatteryStoreExport : public BatteryStoreFixture
{
protected:
    // Each export test starts with a report file in a Reports folder, recorded as the last monitor
    // report, and a launched store.
    void SetUp() override
    {
        report = folder.filePath("Reports/Velmorant-Battery-Report-2026-03-01-0930.txt");
        QDir().mkpath(folder.filePath("Reports"));
        write(report, "the report\n");
        repository->stored.lastMonitorReportURL = QUrl::fromLocalFile(report);
        launch();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // A missing file reads as "<missing>" so a failed copy shows in the comparison.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir folder;
    QString report;
};

TEST_F(BatteryStoreExport, CopiesOverAnExistingFile)
{
    const QString destination = folder.filePath("Exported.txt");
    // The destination already holds text longer than the report.
    write(destination, "older text that is longer than the report");
    chooser->choose(destination);
    await(store->exportReport());
    ASSERT_EQ(chooser->requests.size(), 1u);
    EXPECT_EQ(chooser->requests[0].proposedName, "Velmorant-Battery-Report-2026-03-01-0930.txt");
    EXPECT_EQ(chooser->requests[0].mimeType, "text/plain");
    // The destination holds exactly the report, so none of the longer old text remains.
    EXPECT_EQ(read(destination), "the report\n");
    EXPECT_FALSE(store->alertMessage());
    // Only the exported file sits among the folder's top-level files, so no temporary file remains
    // there.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "Exported.txt" }) << "no temporary file left";
}

TEST_F(BatteryStoreExport, NothingToExportOrNoChoiceDoesNothing)
{
    // Both a cancelled and an unavailable choice end without copying and without an alert.
    for (const SaveFileChoice &answer : { SaveFileChoice::cancelled(), SaveFileChoice::unavailable() }) {
        chooser->answer = answer;
        await(store->exportReport());
        EXPECT_FALSE(store->alertMessage());
    }
    EXPECT_EQ(chooser->requests.size(), 2u);

    // With no report recorded, exportReport returns before showing the chooser.
    repository->stored = BatteryStoredState::empty();
    store.reset();
    launch();
    await(store->exportReport());
    EXPECT_EQ(chooser->requests.size(), 2u) << "no complete report: the chooser is not shown";
}

TEST_F(BatteryStoreExport, APressWhileTheChooserIsOpenDoesNothing)
{
    const QString destination = folder.filePath("Exported.txt");
    chooser->choose(destination);
    // Holding the chooser keeps the first export waiting on the choice.
    chooser->gate.close();
    QCoro::Task<void> first = store->exportReport();
    ASSERT_TRUE(processEventsUntil([&] { return chooser->gate.waiting() == 1; }));
    // A second export while the first waits returns without asking.
    await(store->exportReport());
    EXPECT_EQ(chooser->requests.size(), 1u);

    chooser->gate.open();
    await(std::move(first));
    EXPECT_EQ(read(destination), "the report\n");
    // Once the first finishes, a new export shows the chooser again.
    await(store->exportReport());
    EXPECT_EQ(chooser->requests.size(), 2u) << "the next press asks again";
}

TEST_F(BatteryStoreExport, OntoTheReportItselfChangesNothing)
{
    // Choosing the report's own path leaves its content as it was and raises no alert.
    chooser->choose(report);
    await(store->exportReport());
    EXPECT_EQ(read(report), "the report\n");
    EXPECT_FALSE(store->alertMessage());
}

TEST_F(BatteryStoreExport, FailureKeepsTheExistingFileAndTellsTheOwner)
{
    struct Case
    {
        const char *name;
        QUrl destination;
    };
    const QString locked = folder.filePath("locked");
    // A directory stands where the destination file would go.
    QDir().mkpath(locked + "/Exported.txt");
    const std::vector<Case> cases {
        { "missing folder", QUrl::fromLocalFile(folder.filePath("missing/Exported.txt")) },
        { "a folder in the way", QUrl::fromLocalFile(locked + "/Exported.txt") },
        { "not a local file", QUrl("sftp://host/Exported.txt") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The alert is cleared so each case must raise it again.
        store->setAlertMessage(std::nullopt);
        chooser->answer = SaveFileChoice::chosen(c.destination);
        await(store->exportReport());
        EXPECT_EQ(store->alertMessage(),
            QStringLiteral("Couldn\u2019t save the report in that location. Choose another folder and try again."));
    }
    // After all failures the source report is intact and the directory in the way was not
    // replaced.
    EXPECT_EQ(read(report), "the report\n");
    EXPECT_TRUE(QFileInfo(locked + "/Exported.txt").isDir());
}

TEST(BatteryStoreOpening, ReportsAndSettings)
{
    FakeFileOpener opener;
    // With no report, opening and revealing do nothing.
    openReportFile(opener, std::nullopt);
    revealReportInFinder(opener, std::nullopt);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(opener.revealed.isEmpty());
    const QUrl report = QUrl::fromLocalFile("/data/Reports/Velmorant-Battery-Report-2026-03-01-0930.txt");
    openReportFile(opener, report);
    revealReportInFinder(opener, report);
    EXPECT_EQ(opener.opened, std::vector<QUrl> { report });
    EXPECT_EQ(opener.revealed, QStringList { report.toLocalFile() });

    FakeDesktopEntryLauncher launcher;
    // Two entries are installed, but only the first tried is opened and the search ends there.
    launcher.installed = { "gnome-power-panel.desktop", "kcm_powerdevilprofilesconfig.desktop" };
    openBatterySettings(launcher);
    EXPECT_EQ(launcher.attempts, QStringList { "gnome-power-panel.desktop" }) << "the first that opens ends it";

    FakeDesktopEntryLauncher plasma;
    // Both entries are installed; the search stops at the global config entry, not at the profiles
    // entry also present.
    plasma.installed = { "kcm_powerdevilprofilesconfig.desktop", "kcm_powerdevilglobalconfig.desktop" };
    openBatterySettings(plasma);
    EXPECT_EQ(plasma.attempts.last(), "kcm_powerdevilglobalconfig.desktop") << "the page with the charge limit";

    FakeDesktopEntryLauncher bare;
    // With nothing installed, all five attempts fail and nothing opens.
    openBatterySettings(bare);
    EXPECT_EQ(bare.attempts.size(), 5) << "every known panel is tried, then nothing";
}

} // namespace

} // namespace battery_store_test
