/*
 * Tests DefaultsDomain, a store of keyed values kept in an INI file under the XDG config folder:
 * the standard domain and the UI-tests suite use separate files, writes reach the file with
 * owner-only modes, bytes round-trip exactly, and an empty lock, pipes, a linked file and an
 * unwritable folder are handled without blocking or writing through the link. The fixture deletes
 * the config folder before each test, so every case starts with no files.
 */
#include "platform/DefaultsDomain.h"
#include "platform/Error.h"
#include "support/FileMode.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace defaults_domain_test {

using namespace velmorant;
using velmorant::test::fileMode;

namespace {

QString configFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + "/com.pennavorthltd.Velmorant";
}

class DefaultsDomainTest : public ::testing::Test
{
protected:
    // Removing the folder means mode and existence checks see only what the test itself writes.
    void SetUp() override { QDir(configFolder()).removeRecursively(); }
};

TEST_F(DefaultsDomainTest, StandardDomainAndSuiteAreSeparateFiles)
{
    const DefaultsDomain standard = DefaultsDomain::standard();
    const DefaultsDomain suite = DefaultsDomain::uiTestsSuite();
    EXPECT_EQ(standard.filePath(), configFolder() + "/defaults.ini");
    EXPECT_EQ(suite.filePath(), configFolder() + "/Velmorant.UITests.ini");

    standard.setData(u"Velmorant.AppSettings", "standard");
    suite.setData(u"Velmorant.AppSettings", "suite");
    suite.setData(u"Other", "x");
    EXPECT_EQ(standard.data(u"Velmorant.AppSettings"), QByteArray("standard"));
    EXPECT_EQ(suite.data(u"Velmorant.AppSettings"), QByteArray("suite"));
    // A key written to the suite does not appear in the standard domain.
    EXPECT_FALSE(standard.contains(u"Other"));

    // Clearing the suite leaves the standard domain's key in place.
    suite.clear();
    EXPECT_TRUE(suite.keys().isEmpty());
    EXPECT_EQ(standard.keys(), QStringList { "Velmorant.AppSettings" });
}

TEST_F(DefaultsDomainTest, WritesReachTheFileAndAreOwnerOnly)
{
    const DefaultsDomain domain = DefaultsDomain::standard();
    domain.setData(u"Velmorant.AppSettings", "{\"schemaVersion\":13}");

    QFile file(domain.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Velmorant.AppSettings"));
    EXPECT_EQ(fileMode(configFolder()), 0700u);
    EXPECT_EQ(fileMode(domain.filePath()), 0600u);

    // A file that was opened up by hand is narrowed again by the next write.
    QFile::setPermissions(domain.filePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    // Removing a key is also a write, so it narrows the 0604 mode set above back to 0600.
    domain.remove(u"Velmorant.AppSettings");
    EXPECT_EQ(fileMode(domain.filePath()), 0600u);
    EXPECT_FALSE(domain.contains(u"Velmorant.AppSettings"));
    // Writes to the standard domain never create the suite's file.
    EXPECT_FALSE(QFileInfo::exists(configFolder() + "/Velmorant.UITests.ini"));
}

TEST_F(DefaultsDomainTest, BytesRoundTripAndOtherValuesAreNotData)
{
    const DefaultsDomain domain = DefaultsDomain::standard();
    // sizeof counts the literal's terminating NUL, so subtracting one keeps the inner NUL and
    // drops only the last.
    static const char withNul[] = "nul\0inside\n\r\t\"\\";
    // The samples cover JSON text, an empty value, an embedded NUL with control characters and
    // quotes, text shaped like an encoded marker, non-ASCII bytes, and 70000 bytes, above 65535.
    const QByteArray samples[] = {
        "{\"lastKnownEmail\":\"a@b.example\",\"x\":[1,2.5,null]}",
        QByteArray(),
        QByteArray(withNul, sizeof withNul - 1),
        "@ByteArray(not really)",
        "caf\xc3\xa9 \xe2\x82\xac",
        QByteArray(70000, 'a'),
    };
    for (const QByteArray &bytes : samples) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        domain.setData(u"Velmorant.AppSettings", bytes);
        // A fresh DefaultsDomain on the same path reads the file again, so the comparison checks
        // what reached the file.
        EXPECT_EQ(DefaultsDomain(domain.filePath()).data(u"Velmorant.AppSettings"), bytes);
    }

    domain.setValue(u"Velmorant.AppSettings", QStringLiteral("text"));
    EXPECT_TRUE(domain.value(u"Velmorant.AppSettings").isValid());
    // A key holding this string value gives a valid value but no data.
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings"), std::nullopt);
    EXPECT_FALSE(domain.value(u"Missing").isValid());
    // A missing key gives an invalid value and no data.
    EXPECT_EQ(domain.data(u"Missing"), std::nullopt);
}

// Found by the crash-safety test: a writer killed between creating the settings lock file and
// filling it left it empty, and every later write waited until the lock was 30 s old.
TEST_F(DefaultsDomainTest, EmptyLockLeftByAKilledWriterIsNotWaitedFor)
{
    const DefaultsDomain domain = DefaultsDomain::standard();
    domain.setData(u"Velmorant.AppSettings", "before");
    // Creating and closing an empty lock file beside the settings file reproduces what the killed
    // writer left.
    QFile lock(domain.filePath() + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    QElapsedTimer elapsed;
    elapsed.start();
    domain.setData(u"Velmorant.AppSettings", "after");
    // The 10 s bound sits well below the 30 s a wait for the stale lock would take.
    EXPECT_LT(elapsed.elapsed(), 10000) << "the write waited for the abandoned lock";
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings"), QByteArray("after"));
    EXPECT_FALSE(QFileInfo::exists(domain.filePath() + ".lock"));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a named pipe at the path, creating its folder first since mkfifo does not.
bool makePipe(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Each of these would block the thread forever if the file were opened as it stands.
TEST_F(DefaultsDomainTest, PipeAtTheFileOrItsLockDoesNotBlock)
{
    const DefaultsDomain domain = DefaultsDomain::standard();
    // With a pipe where the settings file should be, reads give no data, no key and no keys.
    ASSERT_TRUE(makePipe(domain.filePath()));
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings"), std::nullopt);
    EXPECT_FALSE(domain.contains(u"Velmorant.AppSettings"));
    EXPECT_TRUE(domain.keys().isEmpty());

    domain.setData(u"Velmorant.AppSettings", "after a pipe");
    // The write put a regular file in the pipe's place.
    EXPECT_TRUE(QFileInfo(domain.filePath()).isFile());
    EXPECT_EQ(fileMode(domain.filePath()), 0600u);
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings"), QByteArray("after a pipe"));

    ASSERT_TRUE(makePipe(domain.filePath() + ".lock"));
    domain.setData(u"Velmorant.AppSettings", "after a pipe lock");
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings"), QByteArray("after a pipe lock"));
    // The pipe at the lock path is gone after the write.
    EXPECT_FALSE(QFileInfo::exists(domain.filePath() + ".lock"));
}

TEST_F(DefaultsDomainTest, LinkedFileIsReadButReplacedOnWrite)
{
    const DefaultsDomain domain = DefaultsDomain::standard();
    const QString outside = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("elsewhere.ini");
    DefaultsDomain { outside }.setData(u"Kept", "theirs");
    const QByteArray theirs = contents(outside);
    // Widening the outside file to 0644 lets the last checks show the write left its mode alone.
    QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QDir().mkpath(configFolder());
    ASSERT_TRUE(QFile::link(outside, domain.filePath()));

    EXPECT_EQ(domain.data(u"Kept"), QByteArray("theirs"));
    domain.setData(u"Velmorant.AppSettings", "ours");
    EXPECT_FALSE(QFileInfo(domain.filePath()).isSymLink());
    EXPECT_EQ(fileMode(domain.filePath()), 0600u);
    // Keys read through the link are copied into the file that replaces it.
    EXPECT_EQ(domain.data(u"Kept"), QByteArray("theirs")) << "what the link held is carried over";
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings"), QByteArray("ours"));
    EXPECT_EQ(contents(outside), theirs) << "the link's target is untouched";
    EXPECT_EQ(fileMode(outside), 0644u);
    QFile::remove(outside);
}

TEST_F(DefaultsDomainTest, UnwritableDomainReportsFailure)
{
    // A regular file where the folder should be stops every write, even for root.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    // A file named blocker stands where the folder would be, so blocker/defaults.ini can never be
    // created.
    const QString blocker = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFileInfo(blocker).isFile());
    const DefaultsDomain domain(blocker + "/defaults.ini");

    EXPECT_THROW(domain.setData(u"Velmorant.AppSettings", "{}"), Error);
    EXPECT_THROW(domain.remove(u"Velmorant.AppSettings"), Error);
    EXPECT_THROW(domain.clear(), Error);
    // Reading the same path gives no data instead of throwing.
    EXPECT_EQ(domain.data(u"Velmorant.AppSettings"), std::nullopt);
}

} // namespace

} // namespace defaults_domain_test
