/*
 * Tests ORVDataCache, which keeps keyed sections in a single JSON file, each entry carrying an
 * updatedAt stamp and a value. It also tests the free functions isCacheEntryFresh and
 * multiIdentifierCacheKey. Lookups and stores return awaitables that the tests block on with
 * await. A lookup gives nullopt for a missing key, and otherwise a fresh or stale wrapper chosen
 * by the entry's age against a max age. The fixture gives each test a temporary folder, file
 * helpers, and a log capture on the cache's category so warnings can be counted. A second cache
 * object on the same path stands for another process.
 */
#include "tradein/ORVDataCache.h"
#include "support/Await.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orv_data_cache_test {

using namespace velmorant;
using velmorant::test::await;

namespace {

// Must match the category the cache logs under, since LogCapture only collects messages from it.
const char *const category = "com.pennavorthltd.Velmorant.ORVDataCache";

// 2026-03-01T12:00:00Z
const Date noon = Date::fromUnixSeconds(1772366400);

class ORVDataCacheTest : public ::testing::Test
{
protected:
    // Relative names resolve inside the per-test temporary folder; the default is where the tests
    // expect the cache file.
    QString path(const QString &name = QStringLiteral("DataConnect/orv-cache-v1.json")) const
    {
        return folder.path() + QLatin1Char('/') + name;
    }
    // Parent folders are created first so a nested name such as the default path can be written.
    void writeFile(const QByteArray &bytes, const QString &name = QStringLiteral("DataConnect/orv-cache-v1.json"))
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QJsonObject readFile() const
    {
        QFile file(path());
        // A missing or unreadable file gives an empty object, so later checks fail on values
        // instead of crashing.
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    QTemporaryDir folder;
    test::LogCapture log { QString::fromLatin1(category) };
    // One order number mapped to a set of six identifiers, reused by most store calls.
    const std::vector<SKUIDMapping> mappings { { "MK193B/A", { "5526", "812", "912", "701", "620", "330" } } };
};

TEST(ORVDataCacheFreshness, AgeAtMostMaxAgeIsFresh)
{
    struct Case
    {
        const char *name;
        double age;
        double maxAge;
        bool fresh;
    };
    // The second argument acts as now and the first as the stored stamp. The cases fit a rule
    // where a negative age counts as zero and fresh means age at most maxAge. So an age of -60 is
    // fresh with maxAge 0 but stale with maxAge -1.
    const Case cases[] = {
        { "five minutes exactly", 300, 300, true },
        { "one millisecond later", 300.001, 300, false },
        { "just stored", 0, 300, true },
        { "stamped a minute after now", -60, 300, true },
        { "future entry, zero max age", -60, 0, true },
        { "future entry, negative max age", -60, -1, false },
        { "two days old", 172800, 300, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCacheEntryFresh(noon, noon.addingSeconds(c.age), c.maxAge), c.fresh);
    }
}

TEST(ORVDataCacheKeys, MultiIdentifierKey)
{
    struct Case
    {
        QStringList ids;
        const char *key;
    };
    // Entries are trimmed and empty ones dropped. Each is written as its UTF-8 byte length, a
    // colon and itself; the parts are sorted and joined with a bar, and duplicates stay. For
    // example, 812 and 5526 give 4:5526|3:812.
    const Case cases[] = {
        { { "812", "5526" }, "4:5526|3:812" },
        { { "812", "", " 5526" }, "4:5526|3:812" },
        { { "5526 ", "\n812" }, "4:5526|3:812" },
        { { "812", "812" }, "3:812|3:812" },
        { { "é1", "z" }, "1:z|3:é1" }, // lengths in UTF-8 bytes; sorted by code point
        { { " ", "" }, "" },
        { {}, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(multiIdentifierCacheKey(c.ids), QString::fromUtf8(c.key));
    }
}

TEST_F(ORVDataCacheTest, StoresAreLookedUpAndWrittenAsSecondsSince2001)
{
    {
        ORVDataCache cache(path());
        // Nothing is stored yet, so the lookup misses.
        EXPECT_EQ(await(cache.mappingsLookup("MK193B/A", noon, 300)), std::nullopt);
        await(cache.storeMappings(mappings, "MK193B/A", noon));
        // Exactly 300 seconds old is still fresh, while a millisecond more is stale; a stale
        // lookup still carries the value.
        EXPECT_EQ(await(cache.mappingsLookup("MK193B/A", noon.addingSeconds(300), 300)),
            ORVCacheLookup<std::vector<SKUIDMapping>>::fresh(mappings));
        EXPECT_EQ(await(cache.mappingsLookup("MK193B/A", noon.addingSeconds(300.001), 300)),
            ORVCacheLookup<std::vector<SKUIDMapping>>::stale(mappings));
        EXPECT_EQ(await(cache.mappingsLookup("mk193b/a", noon, 300)), std::nullopt); // keys are used unchanged
        // Storing nullopt caches the absence itself: it is written as null under modifiersByHash,
        // and no modifiers section is created.
        await(cache.storeModifier(std::nullopt, "MB-NONE", noon));
        await(cache.storeVariations({ { 3, "702", "5526" } }, "5526", noon));
    }

    const QJsonObject file = readFile();
    EXPECT_EQ(file.value("version"), 1);
    const QJsonObject entry = file.value("mappings").toObject().value("MK193B/A").toObject();
    EXPECT_EQ(entry.value("updatedAt").toDouble(), noon.secondsSinceReferenceDate);
    EXPECT_EQ(entry.value("value").toArray().at(0).toObject().value("order_number"), "MK193B/A");
    EXPECT_EQ(file.value("modifiersByHash").toObject().value("MB-NONE").toObject().value("value"),
        QJsonValue(QJsonValue::Null));
    EXPECT_FALSE(file.contains("modifiers"));
    struct stat info
    {
    };
    // Mode 0600 leaves the file readable and writable by its owner alone.
    stat(QFile::encodeName(path()).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Another process reads the same answers back.
    ORVDataCache reopened(path());
    const auto modifier = await(reopened.modifierLookup("MB-NONE", noon.addingSeconds(10), 300));
    ASSERT_TRUE(modifier);
    EXPECT_TRUE(modifier->isFresh());
    EXPECT_EQ(modifier->value, std::nullopt);
    EXPECT_EQ(await(reopened.variationsLookup("5526", noon, 300))->value.at(0).optionID, "702");
    // An unknown hash misses entirely, unlike MB-NONE above, which is found holding nullopt.
    EXPECT_EQ(await(reopened.modifierLookup("MB-OTHER", noon, 300)), std::nullopt);
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(ORVDataCacheTest, UnsupportedVersionIsIgnoredAndReplacedOnStore)
{
    // A file with version 2 is ignored as a whole and warned about once, though it is looked up
    // twice. The next store then replaces it, so OLD is gone.
    writeFile(R"({"version":2,"mappings":{"OLD":{"updatedAt":0,"value":[]}},"components":{},"variations":{}})");
    ORVDataCache cache(path());
    EXPECT_EQ(await(cache.mappingsLookup("OLD", noon, 300)), std::nullopt);
    EXPECT_EQ(await(cache.componentsLookup("OLD", noon, 300)), std::nullopt);
    EXPECT_EQ(log.count("Ignoring an unsupported ORV cache version"), 1);

    await(cache.storeMappings(mappings, "MK193B/A", noon));
    const QJsonObject file = readFile();
    EXPECT_EQ(file.value("version"), 1);
    EXPECT_EQ(file.value("mappings").toObject().keys(), QStringList { "MK193B/A" });
}

TEST_F(ORVDataCacheTest, UnreadableFileIsLoggedOncePerProcess)
{
    // Each of these makes the whole file unreadable, not just one entry, so the lookup for A
    // misses as well.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "truncated", R"({"version":1,"mappings":{"A":{"updatedAt":)" },
        { "missing map", R"({"version":1,"mappings":{},"components":{}})" },
        { "bad record inside",
            R"({"version":1,"mappings":{},"components":{"3:812":{"updatedAt":1,"value":[{"product_id":"812"}]}},"variations":{}})" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        writeFile(c.bytes);
        ORVDataCache cache(path());
        EXPECT_EQ(await(cache.mappingsLookup("A", noon, 300)), std::nullopt);
        EXPECT_EQ(await(cache.componentsLookup("3:812", noon, 300)), std::nullopt);
        EXPECT_EQ(log.count("Ignoring an unreadable ORV cache: "), 1);
        EXPECT_EQ(log.messages().size(), 1);
    }
}

TEST_F(ORVDataCacheTest, PipeOrLinkAtTheFileIsNeverReadOrWrittenThrough)
{
    QDir().mkpath(QFileInfo(path()).path());
    // A named pipe at the path would block a plain read until a writer appeared.
    ASSERT_EQ(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    {
        ORVDataCache cache(path());
        EXPECT_EQ(await(cache.mappingsLookup("A", noon, 300)), std::nullopt) << "returns at once";
        EXPECT_EQ(await(cache.mappingsLookup("A", noon, 300)), std::nullopt);
        EXPECT_EQ(log.count("Ignoring an unreadable ORV cache: "), 1);
        // The store replaces the pipe with a regular file that has owner-only permissions.
        await(cache.storeMappings(mappings, "MK193B/A", noon));
    }
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile().value("mappings").toObject().keys(), QStringList { "MK193B/A" });

    // A link to someone else's file: read through, replaced as a link, its target untouched.
    const QByteArray theirs
        = R"({"version":1,"mappings":{"OLD":{"updatedAt":0,"value":[]}},"components":{},"variations":{}})";
    writeFile(theirs, QStringLiteral("elsewhere.json"));
    QFile::remove(path());
    // The cache path becomes a symbolic link to a valid file written elsewhere.
    ASSERT_TRUE(QFile::link(path("elsewhere.json"), path()));
    ORVDataCache cache(path());
    EXPECT_TRUE(await(cache.mappingsLookup("OLD", noon, 300)));
    // The store merges the existing OLD entry with the new one and writes a regular file in place
    // of the link, leaving the target's bytes unchanged.
    await(cache.storeMappings(mappings, "MK193B/A", noon));
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(readFile().value("mappings").toObject().keys(), (QStringList { "MK193B/A", "OLD" }));
    QFile target(path("elsewhere.json"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), theirs);
}

TEST_F(ORVDataCacheTest, WholeListModifiersEntrySurvivesTheNextStore)
{
    // A whole-list modifiers section, which the cache keeps verbatim alongside its own per-hash
    // section.
    const QJsonObject modifiers { { "updatedAt", 5.5 },
        { "value", QJsonArray { QJsonObject { { "hash", "MB-1" }, { "modifier", 0.8 } } } } };
    writeFile(
        QJsonDocument(QJsonObject { { "version", 1 }, { "mappings", QJsonObject() }, { "components", QJsonObject() },
                          { "variations", QJsonObject() }, { "modifiers", modifiers } })
            .toJson());
    ORVDataCache cache(path());
    // Decimal::fromParts(45, -2) is 0.45, written as the JSON number 0.45.
    await(cache.storeModifier(TradeInHashModifierRecord { "MB-2", Decimal::fromParts(45, -2) }, "MB-2", noon));
    const QJsonObject file = readFile();
    EXPECT_EQ(file.value("modifiers"), modifiers);
    EXPECT_EQ(file.value("modifiersByHash").toObject().value("MB-2").toObject().value("value"),
        (QJsonObject { { "hash", "MB-2" }, { "modifier", 0.45 } }));
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(ORVDataCacheTest, ClearForgetsEverythingForTheRestOfTheProcess)
{
    // With no file present, clear has nothing to remove and logs nothing.
    ORVDataCache empty(path());
    await(empty.clear());
    EXPECT_TRUE(log.messages().isEmpty()); // no file: nothing to remove, nothing logged

    ORVDataCache cache(path());
    await(cache.storeMappings(mappings, "MK193B/A", noon));
    await(cache.clear());
    EXPECT_FALSE(QFile::exists(path()));
    // Another process writes the file again; this one does not read it.
    ORVDataCache other(path());
    // A second instance writes the file again after the first has cleared it.
    await(other.storeMappings(mappings, "MK193B/A", noon));
    // After clear, this instance no longer reads the file, even though it exists again.
    EXPECT_EQ(await(cache.mappingsLookup("MK193B/A", noon, 300)), std::nullopt);
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(ORVDataCacheTest, FailedWriteIsLoggedAndTheEntryStillServes)
{
    // A regular file named blocked stops the cache's folder from being created, so persisting
    // fails.
    writeFile("a file where the folder should be", QStringLiteral("blocked"));
    ORVDataCache cache(path(QStringLiteral("blocked/orv-cache-v1.json")));
    await(cache.storeMappings(mappings, "MK193B/A", noon));
    EXPECT_EQ(log.count("Could not persist the ORV cache: "), 1);
    // The entry stays in memory and is served as fresh despite the failed write.
    EXPECT_EQ(
        await(cache.mappingsLookup("MK193B/A", noon, 300)), ORVCacheLookup<std::vector<SKUIDMapping>>::fresh(mappings));
}

TEST_F(ORVDataCacheTest, ConcurrentStoresKeepEachOther)
{
    ORVDataCache cache(path());
    // All three stores start before any is awaited; each must merge into the file rather than
    // overwrite the others, and an empty key is valid.
    auto first = cache.storeMappings(mappings, "A", noon);
    auto second = cache.storeMappings(mappings, "B", noon);
    auto third = cache.storeComponents({}, "", noon);
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    ORVDataCache reopened(path());
    EXPECT_TRUE(await(reopened.mappingsLookup("A", noon, 300)));
    EXPECT_TRUE(await(reopened.mappingsLookup("B", noon, 300)));
    EXPECT_TRUE(await(reopened.componentsLookup("", noon, 300)));
}

TEST(ORVDataCacheLocation, DefaultFileIsInTheAppDataFolder)
{
    // The expected path sits under XDG_DATA_HOME, in the app's identifier folder.
    EXPECT_EQ(ORVDataCache::defaultFileURL(),
        qEnvironmentVariable("XDG_DATA_HOME") + "/com.pennavorthltd.Velmorant/DataConnect/orv-cache-v1.json");
}

} // namespace

} // namespace orv_data_cache_test
