/*
 * Tests reading desktop entries and naming processes from them. DesktopEntry::read takes the
 * Desktop Entry group only and picks the name for the locale. ProcessApplicationNamer looks at a
 * fake /proc tree and an applications folder that the fixture builds, and names a process from its
 * own launch variables, its executable, its command name, or not at all.
 */
#include "platform/DesktopEntry.h"
#include "platform/ProcessApplicationNamer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace desktop_entry_test {

using namespace velmorant;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(DesktopEntry, ReadsTheEntryGroupWithLocalisedName)
{
    QTemporaryDir folder;
    // The entry group is preceded by a comment and followed by an action group whose Name must not
    // replace the entry's.
    writeFile(folder.filePath("org.example.Editor.desktop"),
        "# comment\n[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\nName[en_GB]=Text\\sEditor\n"
        "Exec=\"/opt/My Editor/editor\" --new %U\nStartupWMClass=editor\n\n[Desktop Action New]\nName=New Window\n");
    const auto british = DesktopEntry::read(folder.filePath("org.example.Editor.desktop"), QLocale("en_GB"));
    ASSERT_TRUE(british);
    EXPECT_EQ(british->id, "org.example.Editor.desktop");
    // The \s escape in the value becomes a space.
    EXPECT_EQ(british->name, "Text Editor");
    EXPECT_EQ(british->startupWMClass, "editor");
    // de_AT has no name of its own and falls back to the de one; fr_FR has neither, so the plain
    // Name is used.
    EXPECT_EQ(DesktopEntry::read(folder.filePath("org.example.Editor.desktop"), QLocale("de_AT"))->name, "Bearbeiter");
    EXPECT_EQ(DesktopEntry::read(folder.filePath("org.example.Editor.desktop"), QLocale("fr_FR"))->name, "Editor");

    writeFile(folder.filePath("nogroup.desktop"), "Name=Loose\n");
    // A file without a Desktop Entry group is not an entry, and neither is a missing file.
    EXPECT_FALSE(DesktopEntry::read(folder.filePath("nogroup.desktop")));
    EXPECT_FALSE(DesktopEntry::read(folder.filePath("missing.desktop")));
}

class ProcessNaming : public testing::Test
{
protected:
    void SetUp() override
    {
        // Installs three entries: one whose Exec program is a full path, one run through env, and
        // one reached only through the launch variable.
        writeFile(applications() + "/org.example.Writer.desktop",
            "[Desktop Entry]\nName=Writer\nExec=/usr/lib/writer/bin/writer-app %U\n");
        writeFile(
            applications() + "/calc.desktop", "[Desktop Entry]\nName=Calculator\nExec=env GDK_BACKEND=x11 calc\n");
        writeFile(applications() + "/launched.desktop", "[Desktop Entry]\nName=Launched Name\nExec=something-else\n");
    }
    QString applications() const { return root.filePath("applications"); }
    // Builds /proc/<pid> with comm ending in a newline, an environ of NUL-separated variables and,
    // when exe is given, an exe link to that path, whose target need not exist.
    void process(int pid, const QByteArray &comm, const QString &exe, const QByteArray &environ = {})
    {
        const QString folder = root.filePath("proc/" + QString::number(pid));
        writeFile(folder + "/comm", comm + '\n');
        writeFile(folder + "/environ", environ);
        if (!exe.isEmpty())
            QFile::link(exe, folder + "/exe");
    }
    // The namer reads the fake proc folder and searches only the fixture's applications folder.
    ProcessApplicationNamer namer() const { return ProcessApplicationNamer(root.filePath("proc"), { applications() }); }

    QTemporaryDir root;
};

TEST_F(ProcessNaming, DesktopNameFirstThenCommandName)
{
    // The launch variable names the full path of launched.desktop.
    const QByteArray launched = "GIO_LAUNCHED_DESKTOP_FILE=" + root.filePath("applications/launched.desktop").toUtf8();
    process(10, "writer-app", "/usr/lib/writer/bin/writer-app");
    // The exe target carries " (deleted)", as when the binary was replaced after start, and still
    // matches the Exec program.
    process(11, "writer-app", "/usr/lib/writer/bin/writer-app (deleted)");
    // No exe link, and the Exec runs through env, so only the id stem calc can match the command
    // name.
    process(12, "calc", "");
    process(
        13, "terminal-child", "/usr/bin/terminal-child", launched + '\0' + "GIO_LAUNCHED_DESKTOP_FILE_PID=13" + '\0');
    // The PID variable names 99, not 14, so the launch variables are not this process's own and
    // the command name is returned.
    process(14, "inherited", "/usr/bin/inherited", launched + '\0' + "GIO_LAUNCHED_DESKTOP_FILE_PID=99" + '\0');
    process(15, "Writer", "/opt/other/Writer");
    const auto names = namer();
    struct Case
    {
        qint64 pid;
        std::optional<QString> expected;
    };
    // Pid 16 has no folder in the fake tree, and pid 0 gives no name either.
    const std::vector<Case> cases {
        { 10, "Writer" }, // Exec program
        { 11, "Writer" }, // replaced binary
        { 12, "Calculator" }, // "env" runs it, so the id stem names it
        { 13, "Launched Name" }, // launched from that entry
        { 14, "inherited" }, // launch variables inherited from a parent are not its own
        { 15, "Writer" }, // id stem matches the command name
        { 16, std::nullopt }, // no such process
        { 0, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pid);
        EXPECT_EQ(names.nameOfProcess(c.pid), c.expected);
    }
}

} // namespace

} // namespace desktop_entry_test
