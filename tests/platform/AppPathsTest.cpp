/*
 * Tests the application's file helpers against the XDG folders the test environment sets: folder
 * creation and modes, atomic writes that replace links and pipes instead of following them, capped
 * reads that refuse anything but regular files, moving unreadable entries aside under free names,
 * and the check that a path lies inside a folder. Most cases build their own subfolder of the data
 * folder, so they do not disturb one another. A last case checks that private log text is
 * redacted.
 */
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace app_paths_test {

using namespace velmorant;
using velmorant::test::fileMode;

namespace {

TEST(AppPaths, FoldersAreOwnerOnly)
{
    const QString data = AppPaths::dataFolder();
    EXPECT_TRUE(data.endsWith("/com.pennavorthltd.Velmorant"));
    EXPECT_TRUE(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    // ensureFolder creates each missing level, so Battery and Battery/Reports both appear, and
    // each level must come out 0700, not only the last.
    const QString nested = AppPaths::ensureFolder(data + "/Battery/Reports");
    for (const QString &folder : { data, data + "/Battery", nested })
        EXPECT_EQ(fileMode(folder), 0700u) << folder.toStdString();
}

TEST(AppPaths, AtomicWriteIsOwnerOnlyAndReadIsCapped)
{
    const QString path = AppPaths::dataFolder() + "/sample.json";
    AppPaths::writeFileAtomically(path, "{\"a\":1}");
    AppPaths::writeFileAtomically(path, "{\"a\":2}");
    // The second write replaced the first whole; the cap of 100 is above the 7 bytes stored.
    EXPECT_EQ(AppPaths::readFile(path, 100), QByteArray("{\"a\":2}"));
    EXPECT_EQ(fileMode(path), 0600u);
    // A cap of 3 is below the 7-byte content, so the read throws.
    EXPECT_THROW(AppPaths::readFile(path, 3), Error);
    EXPECT_THROW(AppPaths::readFile(path + ".missing", 100), Error);
    // The write does not create a missing parent folder; it throws.
    EXPECT_THROW(AppPaths::writeFileAtomically(AppPaths::dataFolder() + "/no/such/folder/x", "x"), Error);
}

// Reads a file whole, or gives empty bytes when it cannot be opened.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the reason a read failed; a read that succeeds is recorded as a test failure, and the
// reason returned then has no meaning.
AppPaths::ReadError::Reason readFailure(const QString &path)
{
    try {
        AppPaths::readFile(path, 100);
    } catch (const AppPaths::ReadError &error) {
        return error.reason();
    }
    ADD_FAILURE() << path.toStdString() << " was read";
    return AppPaths::ReadError::Reason::failed;
}

TEST(AppPaths, ReadsOnlyRegularFilesAndNeverBlocks)
{
    using Reason = AppPaths::ReadError::Reason;
    const QString folder = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Reading");
    // A named pipe: opened for reading the ordinary way it would wait for a writer, so the read
    // has to recognise it first.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
    QFile::link(folder + "/pipe", folder + "/link-to-pipe");
    AppPaths::writeFileAtomically(folder + "/file", "text");
    QFile::link(folder + "/file", folder + "/link-to-file");
    AppPaths::writeFileAtomically(folder + "/locked", "text");
    // Clearing every permission bit makes the file unopenable for an ordinary user.
    QFile::setPermissions(folder + "/locked", QFile::Permissions());

    EXPECT_EQ(readFailure(folder + "/pipe"), Reason::notRegularFile);
    EXPECT_EQ(readFailure(folder + "/link-to-pipe"), Reason::notRegularFile);
    // The folder itself also counts as not a regular file.
    EXPECT_EQ(readFailure(folder), Reason::notRegularFile);
    EXPECT_EQ(readFailure(folder + "/absent"), Reason::missing);
    EXPECT_EQ(AppPaths::readFile(folder + "/link-to-file", 100), QByteArray("text"));
    // Root ignores permission bits, so the locked file would read and the check is skipped.
    if (geteuid() != 0) {
        EXPECT_EQ(readFailure(folder + "/locked"), Reason::failed);
    }
    EXPECT_EQ(AppPaths::entryKind(folder + "/pipe"), AppPaths::EntryKind::other);
    // entryKind follows the link and reports what it points at.
    EXPECT_EQ(AppPaths::entryKind(folder + "/link-to-file"), AppPaths::EntryKind::regularFile);
    EXPECT_EQ(AppPaths::entryKind(folder + "/absent"), AppPaths::EntryKind::missing);
}

TEST(AppPaths, WritesReplaceALinkOrPipeItselfAndLeaveTheTargetAlone)
{
    const QString folder = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Writing");
    const QString outside = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Outside");
    // readableByAll gives the outside target 0644, so the checks after the loop show its mode was
    // left alone.
    AppPaths::writeFileAtomically(outside + "/target", "theirs", AppPaths::readableByAll);
    ASSERT_TRUE(QFile::link(outside + "/target", folder + "/kept.json"));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/pipe.json").constData(), 0600), 0);

    for (const QString name : { "kept.json", "pipe.json" }) {
        SCOPED_TRACE(name.toStdString());
        // Each write puts a new regular file where the link or pipe stood, without writing through
        // the link or opening the pipe.
        AppPaths::writeFileAtomically(folder + "/" + name, "ours");
        EXPECT_FALSE(QFileInfo(folder + "/" + name).isSymLink());
        EXPECT_EQ(AppPaths::readFile(folder + "/" + name, 100), QByteArray("ours"));
        EXPECT_EQ(fileMode(folder + "/" + name), 0600u);
    }
    EXPECT_EQ(contents(outside + "/target"), QByteArray("theirs"));
    EXPECT_EQ(fileMode(outside + "/target"), 0644u);
    // Only kept.json and pipe.json should remain; a temporary left by an atomic write would raise
    // the count.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 2) << "no temporary left";
}

TEST(AppPaths, UnreadableEntriesAreKeptAsideUnderFreeNames)
{
    const QString folder = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Keeping");
    const QString path = folder + "/state.json";
    AppPaths::writeFileAtomically(path, "first");
    // Each call moves the path to the first free name: .unreadable, then .unreadable.2, then
    // .unreadable.3.
    EXPECT_EQ(AppPaths::keepUnreadable(path), path + ".unreadable");
    AppPaths::writeFileAtomically(path, "second");
    EXPECT_EQ(AppPaths::keepUnreadable(path), path + ".unreadable.2");
    AppPaths::writeFileAtomically(folder + "/elsewhere", "theirs");
    // The path is now a link to a file elsewhere; keeping it aside must move the link, not its
    // target.
    QFile::link(folder + "/elsewhere", path);
    EXPECT_EQ(AppPaths::keepUnreadable(path), path + ".unreadable.3");

    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(contents(path + ".unreadable"), QByteArray("first"));
    EXPECT_EQ(contents(path + ".unreadable.2"), QByteArray("second"));
    EXPECT_TRUE(QFileInfo(path + ".unreadable.3").isSymLink()) << "a link is moved as itself";
    EXPECT_EQ(contents(folder + "/elsewhere"), QByteArray("theirs"));
    // Nothing is left at the path after the third move, so a fourth call throws.
    EXPECT_THROW(AppPaths::keepUnreadable(path), Error);
}

TEST(AppPaths, InsideChecksResolveTraversalAndLinks)
{
    const QString root = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Reports");
    const QString outside = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Elsewhere");
    QFile(root + "/report.txt").open(QIODevice::WriteOnly);
    QFile::link(outside, root + "/link");
    EXPECT_TRUE(AppPaths::isInside(root + "/report.txt", root));
    // A file that does not exist yet still counts as inside when its folder is.
    EXPECT_TRUE(AppPaths::isInside(root + "/not-yet.txt", root));
    EXPECT_FALSE(AppPaths::isInside(root + "/../Elsewhere/x.txt", root));
    // The link leads to Elsewhere, so a path through it resolves outside the root.
    EXPECT_FALSE(AppPaths::isInside(root + "/link/x.txt", root));
    EXPECT_FALSE(AppPaths::isInside(root, root));
    EXPECT_FALSE(AppPaths::isInside("/etc/passwd", root));
}

TEST(Log, PrivatePartsAreRedacted)
{
    EXPECT_FALSE(Log::privateLoggingEnabled());
    // With private logging off, priv replaces its whole argument with a fixed placeholder.
    EXPECT_EQ(Log::priv("serial C02XYZ"), "<private>");
    Log log("Test");
    EXPECT_EQ(QByteArray(log.category().categoryName()), "com.pennavorthltd.Velmorant.Test");
}

} // namespace

} // namespace app_paths_test
