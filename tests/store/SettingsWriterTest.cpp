#include "store/SettingsWriter.h"

#include "support/Await.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace settings_writer_test {

using namespace velmorant;

namespace {

class SettingsWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    AppSettingsStore store { DefaultsDomain(folder.filePath(QStringLiteral("defaults.ini"))) };
};

AppSettings withEmail(const QString &email)
{
    AppSettings settings = AppSettings::defaultValue();
    settings.lastKnownEmail = email;
    return settings;
}

} // namespace

TEST_F(SettingsWriterTest, WritesTheNewestRecordInOrder)
{
    SettingsWriter writer(store);
    for (const QString &email : { QStringLiteral("o"), QStringLiteral("ow"), QStringLiteral("own") })
        writer.save(withEmail(email));
    test::await(writer.flushed());
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("own"));

    // A removal queued after a save wins; a save after the removal stores again.
    writer.save(withEmail(QStringLiteral("owner")));
    writer.removeStoredRecord();
    test::await(writer.flushed());
    EXPECT_FALSE(store.defaults().contains(store.key()));
    writer.save(withEmail(QStringLiteral("back")));
    test::await(writer.flushed());
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("back"));
}

TEST_F(SettingsWriterTest, KeepsTheStoredRecordWhenTheNewOneCannotBeEncoded)
{
    SettingsWriter writer(store);
    writer.save(withEmail(QStringLiteral("kept")));
    test::await(writer.flushed());
    AppSettings broken = withEmail(QStringLiteral("lost"));
    broken.lastCoverage = CoverageRecord {};
    broken.lastCoverage->checkedAt = Date { std::numeric_limits<double>::infinity() };
    writer.save(broken);
    test::await(writer.flushed());
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("kept"));
}

TEST_F(SettingsWriterTest, DestructionWritesWhatWasQueued)
{
    {
        SettingsWriter writer(store);
        writer.save(withEmail(QStringLiteral("last words")));
    }
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("last words"));
}

} // namespace settings_writer_test
