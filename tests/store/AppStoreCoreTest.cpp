#include "store/AppStore.h"

#include "support/Await.h"
#include "support/Gate.h"
#include "support/ManualClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmorant;

namespace {

class AppStoreCoreTest : public ::testing::Test
{
protected:
    std::shared_ptr<AppStore> makeStore()
    {
        return AppStore::create({ clock, QTimeZone("Europe/London"), settingsStore });
    }

    QTemporaryDir folder;
    AppSettingsStore settingsStore { DefaultsDomain(folder.filePath(QStringLiteral("defaults.ini"))) };
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(Date { 800'000'000 });
};

} // namespace

TEST_F(AppStoreCoreTest, EveryAssignmentSignalsEvenWhenEqual)
{
    auto store = makeStore();
    QSignalSpy checking(store.get(), &AppStore::isCheckingCoverageChanged);
    QSignalSpy message(store.get(), &AppStore::messageChanged);
    QSignalSpy section(store.get(), &AppStore::requestedDashboardSectionIDChanged);
    QSignalSpy settings(store.get(), &AppStore::settingsChanged);
    store->setIsCheckingCoverage(false);
    store->setMessage(std::nullopt);
    store->setRequestedDashboardSectionID(std::nullopt);
    store->updateSettings([](AppSettings &) { });
    EXPECT_EQ(checking.count(), 1);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(section.count(), 1);
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(AppStoreCoreTest, TypingTheEmailSavesTheRecordAtOnce)
{
    auto store = makeStore();
    QSignalSpy email(store.get(), &AppStore::registrationEmailChanged);
    QSignalSpy settings(store.get(), &AppStore::settingsChanged);
    store->setRegistrationEmail(QStringLiteral("o"));
    store->setPostCode(QStringLiteral(" sw1a "));
    EXPECT_EQ(email.count(), 1);
    EXPECT_EQ(settings.count(), 2);
    EXPECT_EQ(store->settings().lastKnownEmail, QStringLiteral("o"));

    store.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const AppSettings saved = settingsStore.load();
    EXPECT_EQ(saved.lastKnownEmail, QStringLiteral("o"));
    EXPECT_EQ(saved.lastPostCode, QStringLiteral(" sw1a ")); // as typed

    // A new store starts from what was saved.
    auto again = makeStore();
    EXPECT_EQ(again->registrationEmail(), QStringLiteral("o"));
    EXPECT_EQ(again->postCode(), QStringLiteral(" sw1a "));
}

TEST_F(AppStoreCoreTest, DiagnosticsKeepTheNewestEighty)
{
    auto store = makeStore();
    for (int i = 0; i < 100; ++i)
        store->recordDebugEvent(QStringLiteral("Test"), QString::number(i));
    ASSERT_EQ(store->debugEvents().size(), 80u);
    EXPECT_EQ(store->debugEvents().front().message, QStringLiteral("99"));
    EXPECT_EQ(store->debugEvents().back().message, QStringLiteral("20"));
    EXPECT_EQ(store->debugEvents().front().date, clock->now());
}

TEST_F(AppStoreCoreTest, RestartingASlotCancelsTheTaskBefore)
{
    auto store = makeStore();
    TaskSlot slot;
    test::Gate gate;
    gate.close();
    std::vector<QString> outcomes;
    const auto operation = [&](QString name) {
        return [&, name](std::shared_ptr<AppStore>, CancellationToken token) -> QCoro::Task<void> {
            auto opened = gate.pass();
            co_await std::move(opened);
            outcomes.push_back(token.isCancelled() ? name + QStringLiteral(" cancelled") : name + QStringLiteral(" ran"));
        };
    };
    store->restartTask(slot, operation(QStringLiteral("first")));
    store->restartTask(slot, operation(QStringLiteral("second")));
    gate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes, (std::vector<QString> { QStringLiteral("first cancelled"), QStringLiteral("second ran") }));
}

TEST_F(AppStoreCoreTest, ADetachedTaskDoesNothingOnceTheStoreIsGone)
{
    auto store = makeStore();
    std::weak_ptr<AppStore> weak = store;
    bool ran = false;
    store->startDetached([&](std::shared_ptr<AppStore>) -> QCoro::Task<void> {
        ran = true;
        co_return;
    });
    EXPECT_TRUE(ran);
    store.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(weak.expired());
}
