/*
 * Drives SystemBatteryHealthService through a scripted loader and a manual clock to check when it
 * reuses a reading, how it falls back on failure and what it logs. ScriptedReportLoader hands out
 * one queued report or error per load and counts loads, so each test can tell a reused reading
 * from a fresh load. LogCapture swaps in a Qt message handler that records critical messages of
 * the battery-health category. Each test must queue at least as many answers as the loads it
 * causes.
 */
#include "battery/SystemBatteryHealthService.h"
#include "battery/SystemBatteryHealthReportParser.h"
#include "support/Await.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

namespace system_battery_health_service_test {

using namespace velmorant;
using velmorant::test::await;

namespace {

const Date start { 700000000 };

// Builds a one-section report from the given health text and maximum capacity. The text is
// inserted without escaping, so it must not contain a quote.
QByteArray report(const char *condition, int maximum)
{
    return QStringLiteral(R"({"SPPowerDataType": [{"sppower_battery_health_info": {"sppower_battery_health": "%1",
        "sppower_battery_health_maximum_capacity": %2}}]})")
        .arg(condition)
        .arg(maximum)
        .toUtf8();
}

// Answers each load with the next scripted report or error.
class ScriptedReportLoader : public SystemBatteryHealthReportLoading
{
public:
    std::deque<std::variant<QByteArray, QString>> answers;
    int loads = 0;

    // Pops the front answer: a QString is thrown as an Error with that message, and a QByteArray
    // is returned as the report. The queue must hold an answer for every call.
    QCoro::Task<QByteArray> loadReport(CancellationToken) override
    {
        ++loads;
        auto answer = answers.front();
        answers.pop_front();
        if (const auto *message = std::get_if<QString>(&answer))
            throw Error(*message);
        co_return std::get<QByteArray>(answer);
    }
};

// Collects the battery-health log lines.
class LogCapture
{
public:
    // Keeps the previous handler so the destructor can put it back. Messages handle does not
    // record are dropped, not passed on to the previous handler.
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    // Static so handle, a plain function pointer, can reach it; it outlives each capture, so tests
    // clear it themselves.
    static inline QStringList errors;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtCriticalMsg && QLatin1String(context.category) == "com.pennavorthltd.Velmorant.BatteryHealth")
            errors.append(message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Fresh clock at start, an empty loader queue and a service sharing both. Rows build one each, so
// no cached reading carries over between them.
struct Fixture
{
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(start);
    std::shared_ptr<ScriptedReportLoader> loader = std::make_shared<ScriptedReportLoader>();
    SystemBatteryHealthService service { clock, loader };
};

TEST(SystemBatteryHealthService, KeepsAGoodReadingForFiveMinutes)
{
    struct Row
    {
        const char *name;
        double age;
        bool forced;
        int loads;
    };
    // A reading is reused while younger than 300 seconds: 299 reuses it and 300 reloads. Forcing
    // skips the cache, and a capture time 60 seconds ahead of the clock still counts as fresh.
    const Row rows[] = {
        { "299 seconds old", 299, false, 1 },
        { "300 seconds old", 300, false, 2 },
        { "forced while fresh", 10, true, 2 },
        { "captured in the future", -60, false, 1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.loader->answers = { report("Normal", 95), report("Fair", 80) };
        const NativeBatteryHealthReading first = await(f.service.reading(false));
        EXPECT_EQ(first, (NativeBatteryHealthReading { start, "Normal", NativeBatteryCondition::normal, 95, {} }));
        f.clock->setNow(start.addingSeconds(row.age));
        const NativeBatteryHealthReading second = await(f.service.reading(row.forced));
        EXPECT_EQ(f.loader->loads, row.loads);
        // The second report's capacity 80 shows a reload; 95 means the first reading came back.
        EXPECT_EQ(second.maximumCapacityPercent, row.loads == 1 ? 95 : 80);
    }
}

TEST(SystemBatteryHealthService, FailuresFallBackAndAreNeverKept)
{
    LogCapture log;
    LogCapture::errors.clear();
    Fixture f;
    // The time-out and the report without a health section each give notAvailable and are not
    // cached. The good report is cached, and the unreadable JSON is only loaded once that reading
    // has aged.
    f.loader->answers = { QStringLiteral("Reading battery health timed out."),
        QByteArray(R"({"SPPowerDataType": [{"sppower_battery_charge_info": {}}]})"), report("Good", 91),
        QByteArray("not json") };

    EXPECT_EQ(await(f.service.reading(false)), NativeBatteryHealthReading::notAvailable(start));
    EXPECT_EQ(await(f.service.reading(false)), NativeBatteryHealthReading::notAvailable(start));
    EXPECT_EQ(f.loader->loads, 2); // the failure was not kept
    EXPECT_EQ(f.service.cachedReading(), std::nullopt);

    const NativeBatteryHealthReading good = await(f.service.reading(false));
    f.clock->setNow(start.addingSeconds(3600));
    // An hour later the cached reading is too old, so a fourth load happens. Its unreadable JSON
    // fails, and the service falls back to the last good reading instead of notAvailable.
    EXPECT_EQ(await(f.service.reading(false)), good); // however old
    EXPECT_EQ(f.loader->loads, 4);

    // Three failures are logged: the time-out, the missing section and the unreadable JSON. Only
    // the first two texts are checked.
    ASSERT_EQ(LogCapture::errors.size(), 3);
    EXPECT_EQ(LogCapture::errors.at(0), "Could not read the battery's health: Reading battery health timed out.");
    EXPECT_EQ(LogCapture::errors.at(1),
        "Could not read the battery's health: "
            + SystemBatteryHealthReportParser::ParseError(
                SystemBatteryHealthReportParser::ParseError::Kind::missingBatteryHealth)
                  .localizedDescription());
}

// A computer without a battery fails the same way every 30 seconds: one line per kind per run.
TEST(SystemBatteryHealthService, RepeatedFailureIsLoggedOncePerRun)
{
    LogCapture log;
    LogCapture::errors.clear();
    Fixture f;
    const QByteArray noBattery(R"({"SPPowerDataType": []})");
    const QString timedOut = QStringLiteral("Reading battery health timed out.");
    // Seven forced loads give five failures of two kinds. Each kind is logged only the first time
    // it happens, and the good report in between does not reset that.
    f.loader->answers = { noBattery, noBattery, timedOut, noBattery, timedOut, report("Good", 90), noBattery };
    // Taken before the loop because each load pops an answer, shrinking the queue.
    const auto answers = f.loader->answers.size();
    for (std::size_t cycle = 0; cycle < answers; ++cycle)
        await(f.service.reading(true));
    EXPECT_EQ(f.loader->loads, 7);
    EXPECT_EQ(LogCapture::errors,
        QStringList({ "Could not read the battery's health: "
                + SystemBatteryHealthReportParser::ParseError(
                    SystemBatteryHealthReportParser::ParseError::Kind::missingBatteryHealth)
                      .localizedDescription(),
            "Could not read the battery's health: " + timedOut }));
}

} // namespace

} // namespace system_battery_health_service_test
