// A writer process is killed with SIGKILL at random moments while it saves the battery history
// (appending to its journal or rewriting it), the catalogue cache and the settings record. After
// every kill each must hold a whole value the writer wrote: the one it last reported or the one it
// was writing, never a torn or older one. VELMORANT_CRASH_KILLS sets the number of kills (a few
// dozen by default).
#include "support/StoredFileGenerations.h"

#include "battery/BatterySessionRepository.h"
#include "platform/DefaultsDomain.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace crash_safety_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

struct Generations
{
    std::optional<std::int64_t> battery;
    std::optional<std::int64_t> cache;
    std::optional<std::int64_t> settings;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each reader fails the test unless the file is absent or holds a whole generation. The battery
// history is read as the application reads it: the file, then its journal replayed. Nothing may
// have to be kept aside.
std::optional<std::int64_t> batteryGeneration(const QString &root, int &journalsReplayed)
{
    const QString path = generations::batteryFile(root);
    if (!QFileInfo::exists(path)) {
        EXPECT_FALSE(QFileInfo::exists(generations::batteryJournal(root))) << "a journal without its history";
        return std::nullopt;
    }
    const QByteArray bytes = contents(path);
    const QByteArray journal = contents(generations::batteryJournal(root));
    if (!journal.isEmpty())
        ++journalsReplayed;
    BatterySessionRepository repository(generations::batteryFolder(root), std::make_shared<SystemClock>());
    const BatteryStoredState state = await(repository.load());
    const QStringList kept
        = QDir(generations::batteryFolder(root)).entryList({ "*.unreadable*" }, QDir::AllEntries | QDir::System);
    EXPECT_TRUE(kept.isEmpty()) << kept.join(' ').toStdString() << "\n"
                                << bytes.toStdString() << "\n"
                                << journal.toStdString();
    const auto generation = generations::generationOf(state);
    EXPECT_TRUE(generation && state == generations::batteryState(*generation)) << bytes.toStdString() << "\n"
                                                                               << journal.toStdString();
    return generation;
}

std::optional<std::int64_t> cacheGeneration(const QString &root)
{
    const QString path = generations::cacheFile(root);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QByteArray bytes = contents(path);
    try {
        const auto snapshot = decodeJson<ORVDataCache::Snapshot>(bytes);
        std::optional<std::int64_t> newest;
        for (const auto &[key, entry] : snapshot.mappings) {
            const auto generation = std::int64_t(entry.updatedAt.secondsSinceReferenceDate);
            EXPECT_EQ(key, generations::cacheKey(generation));
            EXPECT_EQ(entry.value, generations::cacheMappings(generation)) << key.toStdString();
            newest = std::max(newest.value_or(generation), generation);
        }
        EXPECT_TRUE(newest) << "a cache file without entries";
        return newest;
    } catch (const DecodingError &error) {
        ADD_FAILURE() << "catalogue cache: " << error.what() << "\n" << bytes.toStdString();
        return std::nullopt;
    }
}

std::optional<std::int64_t> settingsGeneration(const QString &root)
{
    const auto stored = DefaultsDomain(generations::settingsFile(root)).data(generations::settingsKey);
    if (!stored)
        return std::nullopt;
    try {
        const auto record = decodeJson<AppSettings>(*stored);
        const auto generation = generations::generationOf(record);
        EXPECT_TRUE(generation && record == generations::settings(*generation)) << stored->toStdString();
        return generation;
    } catch (const DecodingError &error) {
        ADD_FAILURE() << "settings record: " << error.what() << "\n" << stored->toStdString();
        return std::nullopt;
    }
}

// The file holds the last reported generation or the one after it; before any report in this
// run, what the previous run left or this run's first generation.
void expectWholeGeneration(const char *file, std::optional<std::int64_t> found, std::optional<std::int64_t> before,
    std::optional<std::int64_t> reported, std::int64_t first)
{
    SCOPED_TRACE(file);
    if (reported) {
        ASSERT_TRUE(found) << "a reported write is missing";
        EXPECT_TRUE(*found == *reported || *found == *reported + 1) << *found << " after " << *reported;
    } else if (found != before) {
        ASSERT_TRUE(found) << "a file written before vanished";
        EXPECT_EQ(*found, first);
    }
}

int killCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELMORANT_CRASH_KILLS", &ok);
    return ok && count > 0 ? count : 40;
}

TEST(CrashSafety, KilledWriterLeavesWholeFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    auto *random = QRandomGenerator::global();
    Generations previous;
    std::int64_t next = 1;
    const int kills = killCount();
    int killedWhileWriting = 0;
    int journalsReplayed = 0;

    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE(kill);
        const std::int64_t first = next;
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(VELMORANT_CRASH_WRITER), { root.path(), QString::number(first) });
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Most kills land among the writes; some while the writer starts up.
        if (random->bounded(5) != 0) {
            writer.waitForReadyRead(5000);
            QThread::usleep(random->bounded(30000));
        } else {
            QThread::usleep(random->bounded(40000));
        }
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));

        std::optional<std::int64_t> reported;
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                reported = line.toLongLong();
        }
        if (reported)
            ++killedWhileWriting;

        const Generations found { batteryGeneration(root.path(), journalsReplayed), cacheGeneration(root.path()),
            settingsGeneration(root.path()) };
        expectWholeGeneration("battery history", found.battery, previous.battery, reported, first);
        expectWholeGeneration("catalogue cache", found.cache, previous.cache, reported, first);
        expectWholeGeneration("settings record", found.settings, previous.settings, reported, first);
        if (HasFailure())
            return;

        previous = found;
        next = std::max({ first, reported.value_or(0), found.battery.value_or(0), found.cache.value_or(0),
                   found.settings.value_or(0) })
            + 1;
    }
    RecordProperty("kills", kills);
    RecordProperty("killedWhileWriting", killedWhileWriting);
    RecordProperty("journalsReplayed", journalsReplayed);
    std::printf("%d kills survived, %d of them between reported writes, %d with a battery journal\n", kills,
        killedWhileWriting, journalsReplayed);
}

} // namespace

} // namespace crash_safety_test
