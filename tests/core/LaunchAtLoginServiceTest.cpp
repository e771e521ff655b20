/*
 * Tests a service that switches launching at login on and off by writing or removing one desktop
 * entry file in an autostart folder. isEnabled counts the entry as on only when it is a regular
 * file with a [Desktop Entry] group of type Application that has a Name and runs this program as
 * the first Exec word. The entry must also not be hidden, switched off or limited away from the
 * given desktops. setEnabled acts only when that reading differs from the wanted state. Reading
 * can also rewrite the entry: one naming a program that no longer exists is pointed at this
 * program, and one for this program without --autostart is given that argument. Every test works
 * inside a temporary folder.
 */
#include "core/LaunchAtLoginService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace launch_at_login_service_test {

using namespace velmorant;

namespace {

// ASSERT inside a void helper returns only from the helper, so a failed open skips the write
// without ending the calling test.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing or unreadable file reads as empty, which several checks compare against directly.
QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString program = QStringLiteral("/opt/velmorant/bin/velmorant");
// The desktop names the service matches against; OnlyShowIn and NotShowIn rows rely on GNOME being
// in this list.
const QStringList desktops { QStringLiteral("ubuntu"), QStringLiteral("GNOME") };
// Exactly the text setEnabled(true) writes for this program: the path is quoted and --autostart
// follows it. Rows append keys to it.
const QByteArray validEntry
    = "[Desktop Entry]\nType=Application\nName=Velmorant\nExec=\"/opt/velmorant/bin/velmorant\" --autostart\n";

TEST(LaunchAtLoginService, OnOnlyForAValidEntryThatStartsThisProgram)
{
    QTemporaryDir folder;
    LaunchAtLoginService service(folder.path(), program, desktops);
    EXPECT_FALSE(service.isEnabled());

    struct Row
    {
        const char *name;
        QByteArray entry;
        bool enabled;
    };
    // The first Exec word must be this program, quoted or not. Later arguments and field codes are
    // allowed, but the program appearing as an argument to another command does not count.
    // Hidden=true or the desktop's enabled=false key turns the entry off, spaces around '=' are
    // allowed, and the last repeated key wins. Comments, localised keys and other groups are
    // ignored. TryExec must name an existing file, and text that is not UTF-8 reads as off.
    const Row rows[] = {
        { "valid", validEntry, true },
        { "unquoted, with arguments and a field code",
            "[Desktop Entry]\nType=Application\nName=V\nExec=/opt/velmorant/bin/velmorant --hidden %U\n", true },
        { "empty file", "", false },
        { "no entry group", "Type=Application\nName=V\nExec=/opt/velmorant/bin/velmorant\n", false },
        { "another program", "[Desktop Entry]\nType=Application\nName=V\nExec=/bin/sh\n", false },
        { "program only as an argument",
            "[Desktop Entry]\nType=Application\nName=V\nExec=/usr/bin/env /opt/velmorant/bin/velmorant\n", false },
        { "no Exec", "[Desktop Entry]\nType=Application\nName=V\n", false },
        { "malformed quoting", "[Desktop Entry]\nType=Application\nName=V\nExec=\"/opt/velmorant/bin/velmorant\n",
            false },
        { "no Type", "[Desktop Entry]\nName=V\nExec=/opt/velmorant/bin/velmorant\n", false },
        { "a link", "[Desktop Entry]\nType=Link\nName=V\nExec=/opt/velmorant/bin/velmorant\n", false },
        { "no Name", "[Desktop Entry]\nType=Application\nExec=/opt/velmorant/bin/velmorant\n", false },
        { "hidden", validEntry + "Hidden=true\n", false },
        { "hidden, spaced", validEntry + "Hidden = true\n", false },
        { "not hidden", validEntry + "Hidden=false\n", true },
        { "switched off by the desktop", validEntry + "X-GNOME-Autostart-enabled=false\n", false },
        { "switched on by the desktop", validEntry + "X-GNOME-Autostart-enabled=true\n", true },
        { "only for another desktop", validEntry + "OnlyShowIn=KDE;XFCE;\n", false },
        { "only for this desktop among others", validEntry + "OnlyShowIn=KDE;GNOME;\n", true },
        { "not for this desktop", validEntry + "NotShowIn=GNOME;\n", false },
        { "not for another desktop", validEntry + "NotShowIn=KDE;\n", true },
        { "test program missing", validEntry + "TryExec=/nonexistent/velmorant\n", false },
        { "test program present", validEntry + "TryExec=/bin/sh\n", true },
        { "commented out", validEntry + "# Hidden=true\n", true },
        { "localised key", validEntry + "Hidden[de]=true\n", true },
        { "other group", validEntry + "[Desktop Action quit]\nHidden=true\n", true },
        { "later value wins", validEntry + "Hidden=true\nHidden=false\n", true },
        { "not UTF-8", "\xff\xfe[Desktop", false },
    };
    // All rows overwrite the same entry file through one service, so the only state carried
    // between rows is that file.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeText(service.entryPath(), row.entry);
        EXPECT_EQ(service.isEnabled(), row.enabled);
    }

    // Outside any desktop, an entry limited to some desktops starts nowhere.
    writeText(service.entryPath(), validEntry + "OnlyShowIn=GNOME;\n");
    // With no desktop names, OnlyShowIn excludes every desktop and NotShowIn excludes none.
    EXPECT_FALSE(LaunchAtLoginService(folder.path(), program, {}).isEnabled());
    writeText(service.entryPath(), validEntry + "NotShowIn=GNOME;\n");
    EXPECT_TRUE(LaunchAtLoginService(folder.path(), program, {}).isEnabled());

    QFile::remove(service.entryPath());
    // A directory with the entry's file name must read as off rather than throw.
    QDir(folder.path()).mkdir(QString::fromLatin1(LaunchAtLoginService::entryFileName));
    EXPECT_FALSE(service.isEnabled()); // a folder in its place is not an entry
}

TEST(LaunchAtLoginService, ChangesOnlyWhenTheStateDiffers)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("config/autostart"));
    LaunchAtLoginService service(folder, program, desktops);

    // The config/autostart folders do not exist yet, so turning on must create them.
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    const QByteArray written = readText(service.entryPath());
    EXPECT_TRUE(written.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(written.contains("\nType=Application\n"));
    EXPECT_TRUE(written.contains("\nExec=\"/opt/velmorant/bin/velmorant\" --autostart\n"));

    // Already on: the entry is left as it is.
    writeText(service.entryPath(), written + "Comment=mine\n");
    // Since the entry already reads as on, the file is not rewritten, and the added Comment
    // survives.
    service.setEnabled(true);
    EXPECT_TRUE(readText(service.entryPath()).endsWith("Comment=mine\n"));

    service.setEnabled(false);
    EXPECT_FALSE(QFile::exists(service.entryPath()));
    EXPECT_FALSE(service.isEnabled());
    // Turning off again with no entry present must not throw.
    service.setEnabled(false);

    // Switched off by the desktop: turning off leaves the entry, turning on writes a fresh one.
    writeText(service.entryPath(), validEntry + "Hidden=true\n");
    // A hidden entry already reads as off, so turning off leaves it untouched. Turning on then
    // finds it off and writes a fresh entry without Hidden.
    service.setEnabled(false);
    EXPECT_EQ(readText(service.entryPath()), validEntry + "Hidden=true\n");
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_FALSE(readText(service.entryPath()).contains("Hidden"));

    // An empty file or one that starts an old copy of the program is replaced.
    for (const QByteArray &entry :
        { QByteArray(), QByteArray("[Desktop Entry]\nType=Application\nName=V\nExec=/opt/old/velmorant\n") }) {
        SCOPED_TRACE(entry.constData());
        writeText(service.entryPath(), entry);
        // Whether the file is empty or names another path, the result must be byte for byte the
        // fresh entry written earlier.
        service.setEnabled(true);
        EXPECT_TRUE(service.isEnabled());
        EXPECT_EQ(readText(service.entryPath()), written);
    }
}

// Keeps only the permission bits of st_mode and drops the file-type bits.
unsigned mode(const QString &path)
{
    struct stat info
    {
    };
    stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Desktop entries are for the desktop to read: 0644 in a 0755 folder, never through a link.
TEST(LaunchAtLoginService, EntryIsReadableByAllAndReplacesALinkOrPipe)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("autostart"));
    // Built without a desktop list, which the constructor allows.
    LaunchAtLoginService service(folder, QStringLiteral("/usr/bin/velmorant"));
    service.setEnabled(true);
    // The folder is created 0755 and the entry 0644, so the desktop can read both.
    EXPECT_EQ(mode(folder), 0755u);
    EXPECT_EQ(mode(service.entryPath()), 0644u);

    // Someone else's switched-off entry, linked in: turning on replaces the link, not the entry.
    const QString outside = home.filePath(QStringLiteral("other.desktop"));
    writeText(outside, "[Desktop Entry]\nHidden=true\n");
    QFile::remove(service.entryPath());
    // The entry path is now a link to a hidden entry elsewhere, so it reads as off. Turning on
    // must replace the link itself with a regular file and leave the linked file's text as it was.
    ASSERT_TRUE(QFile::link(outside, service.entryPath()));
    EXPECT_FALSE(service.isEnabled());
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_FALSE(QFileInfo(service.entryPath()).isSymLink());
    EXPECT_EQ(mode(service.entryPath()), 0644u);
    EXPECT_EQ(readText(outside), QByteArray("[Desktop Entry]\nHidden=true\n"));

    QFile::remove(service.entryPath());
    // After a pipe in the entry's place reads as off, turning on must replace it with a regular
    // entry.
    ASSERT_EQ(mkfifo(QFile::encodeName(service.entryPath()).constData(), 0644), 0);
    EXPECT_FALSE(service.isEnabled()) << "a pipe is not an entry, and is not waited on";
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
}

TEST(LaunchAtLoginService, FailuresReachTheCaller)
{
    QTemporaryDir home;
    const QString blocker = home.filePath(QStringLiteral("autostart"));
    // A regular file where the folder should be makes the folder impossible to create, and
    // setEnabled reports this as LaunchAtLoginError.
    writeText(blocker, "not a folder");
    LaunchAtLoginService service(blocker, QStringLiteral("/usr/bin/velmorant"), desktops);
    EXPECT_THROW(service.setEnabled(true), LaunchAtLoginError);
    EXPECT_FALSE(service.isEnabled());

    // Paths that a launcher would read differently are refused, and nothing is written.
    for (const char *path : { "/opt/a=b/velmorant", "/opt/100%/velmorant", "/opt/%U/velmorant" }) {
        SCOPED_TRACE(path);
        // All rows share one folder, so the existence check confirms that no refused path wrote an
        // entry.
        LaunchAtLoginService oddPath(home.path(), QString::fromUtf8(path), desktops);
        EXPECT_THROW(oddPath.setEnabled(true), LaunchAtLoginError);
        EXPECT_FALSE(oddPath.isEnabled());
        EXPECT_FALSE(QFile::exists(oddPath.entryPath()));
    }
}

TEST(LaunchAtLoginService, ExecQuoting)
{
    struct Row
    {
        const char *program;
        const char *exec;
    };
    // execValue wraps the path in double quotes and escapes '"', '$', '`' and '\' with a
    // backslash. Because the desktop-entry string value escapes backslashes again, each of those
    // backslashes is doubled, so one backslash in the path becomes four. Quotes, semicolons and
    // parentheses need no escaping.
    const Row rows[] = {
        { "/usr/bin/velmorant", R"("/usr/bin/velmorant")" },
        { "/home/ann/My Apps/velmorant", R"("/home/ann/My Apps/velmorant")" },
        { R"(/opt/"q"/v)", R"("/opt/\\"q\\"/v")" },
        { "/opt/$HOME/`x`/v", R"("/opt/\\$HOME/\\`x\\`/v")" },
        { R"(/opt/back\slash/v)", R"("/opt/back\\\\slash/v")" },
        { "/opt/it's;(x)|y/v", R"("/opt/it's;(x)|y/v")" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.program);
        EXPECT_EQ(LaunchAtLoginService::execValue(QString::fromUtf8(row.program)), QString::fromUtf8(row.exec));
    }
    // Newline, tab, '=' and '%' cannot be expressed in this form, so execValue throws.
    for (const char *bad : { "/opt/a\nb", "/opt/a\tb", "/opt/a=b", "/opt/100%/v" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(LaunchAtLoginService::execValue(QString::fromUtf8(bad)), LaunchAtLoginError);
    }
}

// A build folder removed, a copy uninstalled: the entry that started it starts nothing at login.
TEST(LaunchAtLoginService, EntryForAProgramThatIsGoneIsPointedAtThisOne)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("autostart"));
    const QString built = home.filePath(QStringLiteral("build/release/src/velmorant"));
    const QString installed = home.filePath(QStringLiteral("usr/bin/velmorant"));
    // Both copies are real files, because rewriting depends on whether the named program exists.
    for (const QString &path : { built, installed }) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        writeText(path, "#!/bin/sh\n");
    }

    LaunchAtLoginService fromBuild(folder, built, desktops);
    fromBuild.setEnabled(true);
    LaunchAtLoginService fromInstall(folder, installed, desktops);
    // While the build copy exists, its entry belongs to another existing program, so the installed
    // service reads off and leaves it alone.
    EXPECT_FALSE(fromInstall.isEnabled()) << "another copy that still exists keeps its entry";
    EXPECT_TRUE(fromBuild.isEnabled());

    ASSERT_TRUE(QFile::remove(built));
    // Once the named program is gone, reading through the installed copy rewrites the entry to
    // start it, with mode 0644, and reports on.
    EXPECT_TRUE(fromInstall.isEnabled());
    EXPECT_EQ(readText(fromInstall.entryPath()),
        "[Desktop Entry]\nType=Application\nName=Velmorant\nExec=\"" + installed.toUtf8() + "\" --autostart\n");
    EXPECT_EQ(mode(fromInstall.entryPath()), 0644u);
}

TEST(LaunchAtLoginService, OnlyAnEntryNamingAMissingProgramIsRepaired)
{
    QTemporaryDir folder;
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Old\n";
    const QByteArray gone = head + "Exec=\"/opt/gone/bin/velmorant\"\n";
    const QByteArray fresh = validEntry;
    const QByteArray removed = "(removed)";

    struct Row
    {
        const char *name;
        QByteArray entry;
        QString program;
        bool enabled;
        QByteArray after; // empty: left as it was
    };
    // A path that execValue refuses: when the entry names a missing program and this one cannot be
    // named, the entry is deleted and reads as off.
    const QString unholdable = QStringLiteral("/opt/100%/velmorant");
    // A rewrite needs the first Exec word to be an absolute path that does not exist, in an entry
    // that is otherwise valid and active. A bare name, a relative path, a hidden or switched-off
    // entry, one for another desktop, one with no Name, and one with broken quoting are all left
    // as they were.
    const Row rows[] = {
        { "missing program", gone, program, true, fresh },
        { "missing program, with arguments", head + "Exec=/opt/gone/velmorant --hidden %U\n", program, true, fresh },
        { "missing program behind a space", head + "Exec=\"/home/ann/old build/velmorant\"\n", program, true, fresh },
        { "missing program, this one cannot be named", gone, unholdable, false, removed },
        { "this program, with a comment", validEntry + "Comment=mine\n", program, true, {} },
        { "another program", head + "Exec=/bin/sh -c true\n", program, false, {} },
        { "a name on no path", head + "Exec=velmorant-gone\n", program, false, {} },
        { "a relative path", head + "Exec=gone/velmorant\n", program, false, {} },
        { "missing program, hidden", gone + "Hidden=true\n", program, false, {} },
        { "missing program, switched off", gone + "X-GNOME-Autostart-enabled=false\n", program, false, {} },
        { "missing program, for another desktop", gone + "OnlyShowIn=KDE;\n", program, false, {} },
        { "missing program, no Name", "[Desktop Entry]\nType=Application\nExec=/opt/gone/velmorant\n", program, false,
            {} },
        { "malformed quoting", head + "Exec=\"/opt/gone/velmorant\n", program, false, {} },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh service because the program path differs between rows.
        LaunchAtLoginService service(folder.path(), row.program, desktops);
        writeText(service.entryPath(), row.entry);
        EXPECT_EQ(service.isEnabled(), row.enabled);
        const QByteArray expected = row.after.isEmpty() ? row.entry : row.after;
        // A file that no longer exists is compared as the "(removed)" text, so deletion is checked
        // like any other result.
        EXPECT_EQ(QFile::exists(service.entryPath()) ? readText(service.entryPath()) : removed, expected);
    }
}

// An entry written before starts at login carried their argument: it is given the argument, and
// nothing else of it changes.
TEST(LaunchAtLoginService, AnEntryOfThisProgramWithoutTheLoginArgumentIsGivenIt)
{
    QTemporaryDir folder;
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Velmorant\n";
    const QByteArray old = head + "Exec=\"/opt/velmorant/bin/velmorant\"\n";

    struct Row
    {
        const char *name;
        QByteArray entry;
        bool enabled;
        QByteArray after; // empty: left as it was
    };
    // Only the Exec line of the [Desktop Entry] group changes. --autostart is added after any
    // arguments and field codes, and the spacing around '=' is kept. Comments, other keys and Exec
    // lines in other groups stay as written. Entries that already carry the argument anywhere, are
    // inactive, or start another program are left alone.
    const Row rows[] = {
        { "written by an older copy", old, true, validEntry },
        { "with the owner's keys and another group",
            "# mine\n" + head + "Comment=mine\nExec = \"/opt/velmorant/bin/velmorant\"\nX-GNOME-Autostart-Delay=5\n"
                + "[Desktop Action quit]\nExec=/opt/velmorant/bin/velmorant --quit\n",
            true,
            "# mine\n" + head + "Comment=mine\nExec = \"/opt/velmorant/bin/velmorant\" --autostart\n"
                + "X-GNOME-Autostart-Delay=5\n[Desktop Action quit]\nExec=/opt/velmorant/bin/velmorant --quit\n" },
        { "unquoted, with arguments and a field code", head + "Exec=/opt/velmorant/bin/velmorant --hidden %U\n", true,
            head + "Exec=/opt/velmorant/bin/velmorant --hidden %U --autostart\n" },
        { "already with it", validEntry + "Comment=mine\n", true, {} },
        { "with it among others", head + "Exec=/opt/velmorant/bin/velmorant --autostart --hidden\n", true, {} },
        { "hidden", old + "Hidden=true\n", false, {} },
        { "switched off", old + "X-GNOME-Autostart-enabled=false\n", false, {} },
        { "for another desktop", old + "OnlyShowIn=KDE;\n", false, {} },
        { "another program", head + "Exec=/bin/sh -c true\n", false, {} },
        { "malformed quoting", head + "Exec=\"/opt/velmorant/bin/velmorant\n", false, {} },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LaunchAtLoginService service(folder.path(), program, desktops);
        writeText(service.entryPath(), row.entry);
        EXPECT_EQ(service.isEnabled(), row.enabled);
        EXPECT_EQ(readText(service.entryPath()), row.after.isEmpty() ? row.entry : row.after);
        // A second read must find the rewritten entry on and must not change it again.
        EXPECT_EQ(service.isEnabled(), row.enabled) << "and reads the same afterwards";
    }
}

// The preview service ignores setEnabled and always reads as off.
TEST(PreviewLaunchAtLoginService, AlwaysOff)
{
    PreviewLaunchAtLoginService preview;
    preview.setEnabled(true);
    EXPECT_FALSE(preview.isEnabled());
}

} // namespace

} // namespace launch_at_login_service_test
