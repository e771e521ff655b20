/*
 * Runs the battery-health command against sample power-supply directory trees and checks what its
 * report parses to, then checks its time-out and cancellation with a manual clock. readReport
 * turns a tree path into report bytes that SystemBatteryHealthReportParser::parse reads, and
 * loadReport produces the same bytes as an awaitable task. A load rejects with a timedOut
 * CommandError once the shared clock reaches the five-second timeout, or with CancelledError when
 * its token is cancelled. The last test plugs a stalled command into SystemBatteryHealthService to
 * show the service answers with a not-available reading rather than failing.
 */
#include "battery/SystemBatteryHealthCommand.h"
#include "battery/SystemBatteryHealthReportParser.h"
#include "battery/SystemBatteryHealthService.h"
#include "support/Await.h"
#include "support/ManualClock.h"
#include "support/StalledPowerSupplyTree.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace system_battery_health_command_test {

using namespace velmorant;
using velmorant::test::await;
using Parser = SystemBatteryHealthReportParser;

namespace {

// Fixed instant used both as the parser's time and as the manual clock's start, so expected
// readings can carry it exactly.
const Date now { 700000000 };

// Joins the fixture directory for power-supply trees with the given tree name.
QString tree(const char *name)
{
    return QStringLiteral(VELMORANT_TEST_FIXTURES "/power_supply/") + QLatin1String(name);
}

TEST(SystemBatteryHealthCommand, ReportsThePowerSupplyTrees)
{
    using C = NativeBatteryCondition;
    struct Row
    {
        const char *tree;
        std::optional<NativeBatteryHealthReading> expected; // absent: no battery-health section
    };
    // Each expected reading lists, in order, its time, raw health text, condition,
    // maximum-capacity percent and cycle count. Trees with no usable battery must make parse throw
    // missingBatteryHealth rather than return a reading.
    const Row rows[] = {
        { "charging_laptop", NativeBatteryHealthReading { now, std::nullopt, C::notAvailable, 96, 312 } },
        { "discharging_laptop", NativeBatteryHealthReading { now, std::nullopt, C::notAvailable, 100, 87 } },
        { "energy_charge_limited", NativeBatteryHealthReading { now, "Good", C::normal, 87, 140 } },
        { "two_batteries_energy", NativeBatteryHealthReading { now, std::nullopt, C::notAvailable, 94, 150 } },
        { "two_batteries_charge",
            NativeBatteryHealthReading { now, "Calibration required", C::serviceRecommended, 92, 88 } },
        { "energy_no_design_voltage",
            NativeBatteryHealthReading { now, "Dead", C::serviceRequired, 84, std::nullopt } },
        { "empty_bay", std::nullopt },
        { "no_battery", std::nullopt },
        { "desktop_with_mouse", std::nullopt },
        { "missing_tree", std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tree);
        const QByteArray report = SystemBatteryHealthCommand::readReport(tree(row.tree));
        if (row.expected) {
            EXPECT_EQ(Parser::parse(report, now), *row.expected);
            continue;
        }
        // A parse that returns instead of throwing counts as a failure through ADD_FAILURE.
        try {
            Parser::parse(report, now);
            ADD_FAILURE() << "parsed";
        } catch (const Parser::ParseError &error) {
            EXPECT_EQ(error.kind(), Parser::ParseError::Kind::missingBatteryHealth);
        }
    }
}

TEST(SystemBatteryHealthCommand, LoadsOnTheWorker)
{
    SystemBatteryHealthCommand command(std::make_shared<test::ManualClock>(now), tree("energy_charge_limited"));
    // The timeout is in the same seconds the clock is advanced by below.
    EXPECT_EQ(command.timeout(), 5);
    EXPECT_EQ(await(command.loadReport({})), SystemBatteryHealthCommand::readReport(tree("energy_charge_limited")));
}

TEST(SystemBatteryHealthCommand, StalledReadTimesOutOrIsCancelled)
{
    auto clock = std::make_shared<test::ManualClock>(now);
    test::StalledPowerSupplyTree stalled;
    ASSERT_TRUE(stalled.ok());
    auto command = std::make_shared<SystemBatteryHealthCommand>(clock, stalled.path());
    // Declared after the command, so on scope exit it runs before the command is destroyed and
    // unblocks the stalled read first.
    const auto release = qScopeGuard([&] { stalled.release(); }); // lets the worker's job end

    test::detail::Outcome<QByteArray> timedOut;
    auto first = test::detail::capture(command->loadReport({}), &timedOut);
    // At 4.9 seconds the five-second limit is not yet reached; the 50 ms real wait gives a wrongly
    // early time-out the chance to show up.
    clock->advance(4.9);
    QTest::qWait(50);
    EXPECT_FALSE(timedOut.done);
    // The remaining 0.1 second brings the clock to exactly 5 seconds, which must be enough to fire
    // the time-out.
    clock->advance(0.1);
    ASSERT_TRUE(test::processEventsUntil([&] { return timedOut.done; }));
    // Only a CommandError of kind timedOut passes; any other exception type is recorded as a
    // failure.
    try {
        std::rethrow_exception(timedOut.error);
    } catch (const SystemBatteryHealthCommand::CommandError &error) {
        EXPECT_EQ(error.kind(), SystemBatteryHealthCommand::CommandError::Kind::timedOut);
    } catch (...) {
        ADD_FAILURE() << "not a time-out";
    }

    // The read still stalls; a cancelled wait ends at once.
    CancellationToken token;
    test::detail::Outcome<QByteArray> cancelled;
    auto second = test::detail::capture(command->loadReport(token), &cancelled);
    QTest::qWait(50);
    EXPECT_FALSE(cancelled.done);
    // Cancelling the token must end the second wait with CancelledError even though the stalled
    // read it waits on never finishes.
    token.cancel();
    ASSERT_TRUE(test::processEventsUntil([&] { return cancelled.done; }));
    EXPECT_THROW(std::rethrow_exception(cancelled.error), CancelledError);
}

TEST(SystemBatteryHealthCommand, ServiceFallsBackWhenTheReadStalls)
{
    auto clock = std::make_shared<test::ManualClock>(now);
    test::StalledPowerSupplyTree stalled;
    ASSERT_TRUE(stalled.ok());
    SystemBatteryHealthService service(clock, std::make_shared<SystemBatteryHealthCommand>(clock, stalled.path()));
    const auto release = qScopeGuard([&] { stalled.release(); });

    test::detail::Outcome<NativeBatteryHealthReading> outcome;
    auto reading = test::detail::capture(service.reading(false), &outcome);
    // Advancing the shared clock by the command's five seconds makes its load time out; the
    // service then reports not available, stamped with the clock's current time, instead of
    // throwing.
    clock->advance(5);
    ASSERT_TRUE(test::processEventsUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, NativeBatteryHealthReading::notAvailable(clock->now())); // five seconds later
}

} // namespace

} // namespace system_battery_health_command_test
