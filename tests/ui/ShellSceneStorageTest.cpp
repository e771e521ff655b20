// Window state kept between runs.
#include "support/FileMode.h"
#include "ui/shell/SceneStateFile.h"
#include "ui/shell/SceneStateGroup.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_scene_storage_test {
namespace {

TEST(ShellSceneStorageTest, KeepsValuesInAnOwnerOnlyFileAndClears)
{
    // Reading with a default before any write gives the default back; a write is read back by a
    // new SceneStateFile on the same path, so it reached the file at once; the file is mode 0600,
    // read and write for the owner only.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    SceneStateFile storage(path);
    EXPECT_EQ(storage.value(QStringLiteral("main/VelmorantDashboardSelection"), QStringLiteral("overview")),
        QVariant(QStringLiteral("overview")));
    storage.setValue(QStringLiteral("main/VelmorantDashboardSelection"), QStringLiteral("battery"));
    EXPECT_EQ(SceneStateFile(path).value(QStringLiteral("main/VelmorantDashboardSelection")).toString(),
        QStringLiteral("battery"));
    EXPECT_EQ(test::fileMode(path), 0600u);
    // After clear, a key read without a default gives an invalid QVariant.
    storage.clear();
    EXPECT_FALSE(SceneStateFile(path).value(QStringLiteral("main/VelmorantDashboardSelection")).isValid());
}

TEST(ShellSceneStorageTest, APipeAtThePathIsNeverOpenedAndIsReplacedByTheNextWrite)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    // A named pipe where the file belongs; opening a pipe for reading blocks until a writer
    // appears, so a storage that opened it would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    SceneStateFile storage(path);
    // The pipe reads as no value at all.
    EXPECT_FALSE(storage.value(QStringLiteral("main/geometry")).isValid());
    storage.setValue(QStringLiteral("main/geometry"), QByteArray("g"));
    // A fresh reader gets the value back, so the write left a readable file where the pipe was.
    EXPECT_EQ(SceneStateFile(path).value(QStringLiteral("main/geometry")).toByteArray(), QByteArray("g"));
}

// The whole contents of the file at path, or an empty array when it cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A link at the path is replaced by a file of our own; the owner's file it pointed to is left alone.
TEST(ShellSceneStorageTest, ALinkAtThePathIsReplacedAndItsTargetNeverWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    const QString owners = folder.filePath(QStringLiteral("notes.txt"));
    const QByteArray text = "The owner's own notes.\n";
    {
        QFile file(owners);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // A symbolic link at the storage path pointing at the owner's file.
    ASSERT_TRUE(QFile::link(owners, path));

    SceneStateFile file(path);
    // A write through group "main" stores the key as "main/VelmorantDashboardSelection", as the
    // read below shows.
    SceneStateGroup(file, QStringLiteral("main"))
        .setValue(QStringLiteral("VelmorantDashboardSelection"), QStringLiteral("battery"));

    // The link's target is unchanged, byte for byte.
    EXPECT_EQ(fileBytes(owners), text);
    struct stat info
    {
    };
    // lstat looks at the path itself rather than a link's target, so S_ISREG shows the link was
    // replaced by a regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // Masking with 0777 keeps only the permission bits: read and write for the owner, nothing
    // else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(SceneStateFile(path).value(QStringLiteral("main/VelmorantDashboardSelection")).toString(),
        QStringLiteral("battery"));
}

// What a writer leaves beside the file, or what is planted there, never holds up a section change.
TEST(ShellSceneStorageTest, APipeOrAnAbandonedLockBesideTheFileNeverHoldsUpAWrite)
{
    // Each row names something left at "<path>.lock" and says how to create it there.
    struct Row
    {
        const char *name;
        std::function<bool(const QByteArray &lock)> make;
    };
    const Row rows[] = {
        { "a named pipe", [](const QByteArray &lock) { return ::mkfifo(lock.constData(), 0600) == 0; } },
        // What a writer killed between creating its lock and filling it leaves.
        { "an empty lock",
            [](const QByteArray &lock) {
                // O_EXCL makes creation fail if anything is already there; the file is left empty.
                const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                return fd >= 0 && ::close(fd) == 0;
            } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
        // The lock sits beside the state file under the same name plus ".lock", encoded for the
        // POSIX calls.
        const QByteArray lock = QFile::encodeName(path + QStringLiteral(".lock"));
        SceneStateFile file(path);
        // The first write comes before the lock exists and creates the file with "support", so the
        // timed write below changes a value already stored.
        SceneStateGroup(file, QStringLiteral("main"))
            .setValue(QStringLiteral("VelmorantDashboardSelection"), QStringLiteral("support"));
        ASSERT_TRUE(row.make(lock));

        // The write runs on another thread, so one that blocks can be timed out instead of hanging
        // the test; it holds file by reference, which stays valid because the future is waited on
        // before the loop body ends.
        auto writing = std::async(std::launch::async, [&file] {
            SceneStateGroup(file, QStringLiteral("main"))
                .setValue(QStringLiteral("VelmorantDashboardSelection"), QStringLiteral("battery"));
        });
        // Generous: the write takes milliseconds; a stalled one waits forever or 30 s.
        const bool finished = writing.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
        EXPECT_TRUE(finished);
        if (!finished) {
            // Frees a write stuck opening the pipe, so the test ends.
            const int fd = ::open(lock.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
        // The future must be finished before file and folder go out of scope.
        writing.wait();
        // The timed write got through in both rows.
        EXPECT_EQ(SceneStateFile(path).value(QStringLiteral("main/VelmorantDashboardSelection")).toString(),
            QStringLiteral("battery"));
    }
}

TEST(ShellSceneStorageTest, AWindowsKeysAreFiledUnderItsGroup)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    SceneStateFile file(path);
    SceneStateGroup main(file, QStringLiteral("main"));
    const QString key = QStringLiteral("VelmorantDashboardSelection");
    // A group read of a missing key gives nullopt, where a plain read without a default gives an
    // invalid QVariant.
    EXPECT_EQ(main.value(key), std::nullopt);

    main.setValue(key, QStringLiteral("battery"));
    // The value mixes commas, an equals sign, quotes, a non-ASCII character, a semicolon and a
    // hash, and it must read back exactly.
    const QString awkward = QStringLiteral("a, b = \"c\" \u00a3;#d");
    main.setValue(QStringLiteral("VelmorantTradeInSummaryPresented"), awkward);
    SceneStateFile reopened(path);
    EXPECT_EQ(reopened.value(QStringLiteral("main/VelmorantDashboardSelection")).toString(), QStringLiteral("battery"));
    EXPECT_EQ(SceneStateGroup(reopened, QStringLiteral("main")).value(key), QStringLiteral("battery"));
    EXPECT_EQ(
        SceneStateGroup(reopened, QStringLiteral("main")).value(QStringLiteral("VelmorantTradeInSummaryPresented")),
        awkward);
    // The same key under another group has no value, so keys are kept apart by group.
    EXPECT_EQ(SceneStateGroup(reopened, QStringLiteral("settings")).value(key), std::nullopt);
}

TEST(ShellSceneStorageTest, AnEditedFileWithAListUnderAKeyGivesNoValue)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    QFile edited(path);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    // A hand-written INI file whose unquoted comma makes the value a list; the group read gives
    // nullopt rather than either part.
    edited.write("[main]\nVelmorantDashboardSelection=battery, support\n");
    edited.close();
    SceneStateFile file(path);
    EXPECT_EQ(SceneStateGroup(file, QStringLiteral("main")).value(QStringLiteral("VelmorantDashboardSelection")),
        std::nullopt);
}

TEST(ShellSceneStorageTest, DefaultFilesSitInTheConfigurationFolder)
{
    // Normal runs and interface-test runs use different file names, so the two never read each
    // other's state.
    EXPECT_TRUE(SceneStateFile::defaultFilePath(false).endsWith(
        QStringLiteral("/com.pennavorthltd.Velmorant/scene-state.ini")));
    EXPECT_TRUE(SceneStateFile::defaultFilePath(true).endsWith(QStringLiteral("/scene-state.UITests.ini")));
}

} // namespace
} // namespace shell_scene_storage_test

} // namespace velmorant::ui
