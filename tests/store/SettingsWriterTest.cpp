/*
 * Tests SettingsWriter, which takes settings records with save() or removeStoredRecord() and
 * writes them to an AppSettingsStore whose defaults file sits in a temporary folder. Each test
 * queues work, waits on flushed(), and then reads the store back. The cases cover the order of
 * saves and removals, a record that cannot be encoded leaving the stored one in place, the thread
 * that logs that failure, and destruction still writing what was queued.
 */
#include "store/SettingsWriter.h"

#include "support/Await.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

namespace settings_writer_test {

using namespace velmorant;

namespace {

// Each test gets a fresh temporary folder holding the store's defaults file, so tests never see
// each other's records.
class SettingsWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    // Declared after folder so that folder already exists when this initializer calls filePath.
    AppSettingsStore store { DefaultsDomain(folder.filePath(QStringLiteral("defaults.ini"))) };
};

// Only lastKnownEmail differs from the defaults, so the stored email shows which save reached the
// store.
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
    // Three saves are queued before any flush; only the last one, "own", may end up stored.
    for (const QString &email : { QStringLiteral("o"), QStringLiteral("ow"), QStringLiteral("own") })
        writer.save(withEmail(email));
    test::await(writer.flushed());
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("own"));

    // A removal queued after a save wins; a save after the removal stores again.
    writer.save(withEmail(QStringLiteral("owner")));
    writer.removeStoredRecord();
    test::await(writer.flushed());
    // The key's absence in the defaults domain is checked directly, rather than going through
    // load().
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
    // An infinite date is the value the writer cannot encode; the earlier "kept" record must stay
    // stored.
    broken.lastCoverage->checkedAt = Date { std::numeric_limits<double>::infinity() };
    writer.save(broken);
    test::await(writer.flushed());
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("kept"));
}

// Notes whether each settings message was written on the thread of the application object.
class SettingsMessages
{
public:
    // The handler is installed for this object's lifetime and the previous one is restored on
    // destruction; handle never forwards to the previous handler.
    SettingsMessages() { s_previous = qInstallMessageHandler(&SettingsMessages::handle); }
    ~SettingsMessages() { qInstallMessageHandler(s_previous); }
    static QStringList lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    // Drops messages of any other category and tags each kept line with the thread it came from.
    // The mutex is needed because the writer can log from its own thread while the test reads
    // lines().
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (QByteArray(context.category) != "com.pennavorthltd.Velmorant.Settings")
            return;
        const bool mainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        QMutexLocker lock(&s_mutex);
        s_lines << (mainThread ? "main thread: " : "writer: ") + message;
    }
    // Static because a QtMessageHandler is a plain function pointer with no instance to reach.
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

TEST_F(SettingsWriterTest, EncodesOnItsOwnThreadWhereARecordThatCannotBeEncodedIsLogged)
{
    SettingsWriter writer(store);
    writer.save(withEmail(QStringLiteral("kept")));
    test::await(writer.flushed());
    AppSettings broken = withEmail(QStringLiteral("lost"));
    broken.lastCoverage = CoverageRecord {};
    // NaN is a second number that cannot be written, next to the infinity used above.
    broken.lastCoverage->checkedAt = Date { std::numeric_limits<double>::quiet_NaN() };
    {
        SettingsMessages messages;
        writer.save(broken);
        // The writer has its own copy: what the caller does with the record afterwards is not saved.
        broken.lastCoverage.reset();
        test::await(writer.flushed());
        // Exactly one line, tagged "writer:", so the failure is logged once and not on the
        // application object's thread.
        EXPECT_EQ(messages.lines(),
            QStringList { "writer: The settings hold a number that cannot be written; the stored value is kept." });
    }
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("kept")) << "the last record written stays";

    // A later valid save is still written, so a failed encoding does not stop the writer.
    writer.save(withEmail(QStringLiteral("next")));
    test::await(writer.flushed());
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("next"));
}

TEST_F(SettingsWriterTest, DestructionWritesWhatWasQueued)
{
    {
        SettingsWriter writer(store);
        // There is no flushed() wait here: the writer leaves scope with this save still queued,
        // and its destructor must write it before load() runs.
        writer.save(withEmail(QStringLiteral("last words")));
    }
    EXPECT_EQ(store.load().lastKnownEmail, QStringLiteral("last words"));
}

} // namespace settings_writer_test
