#include "core/LaunchAtLoginService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmorant;

namespace {

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LaunchAtLoginService, ReadsTheAutostartEntry)
{
    QTemporaryDir folder;
    LaunchAtLoginService service(folder.path(), QStringLiteral("/opt/velmorant/bin/velmorant"));
    EXPECT_FALSE(service.isEnabled());

    struct Row
    {
        const char *entry;
        bool enabled;
    };
    const Row rows[] = {
        { "[Desktop Entry]\nType=Application\nExec=x\n", true },
        { "", true },
        { "[Desktop Entry]\nHidden=true\n", false },
        { "[Desktop Entry]\nHidden = true\n", false },
        { "[Desktop Entry]\nHidden=false\n", true },
        { "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false },
        { "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true },
        { "[Desktop Entry]\n# Hidden=true\n", true },
        { "[Desktop Entry]\nHidden[de]=true\n", true },
        { "[Desktop Action quit]\nHidden=true\n", true },
        { "[Desktop Entry]\nHidden=true\nHidden=false\n", true },
        { "\xff\xfe[Desktop", false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.entry);
        writeText(service.entryPath(), row.entry);
        EXPECT_EQ(service.isEnabled(), row.enabled);
    }

    QFile::remove(service.entryPath());
    QDir(folder.path()).mkdir(QString::fromLatin1(LaunchAtLoginService::entryFileName));
    EXPECT_FALSE(service.isEnabled()); // a folder in its place is not an entry
}

TEST(LaunchAtLoginService, ChangesOnlyWhenTheStateDiffers)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("config/autostart"));
    LaunchAtLoginService service(folder, QStringLiteral("/opt/velmorant/bin/velmorant"));

    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    const QByteArray written = readText(service.entryPath());
    EXPECT_TRUE(written.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(written.contains("\nType=Application\n"));
    EXPECT_TRUE(written.contains("\nExec=\"/opt/velmorant/bin/velmorant\"\n"));

    // Already on: the entry is left as it is.
    writeText(service.entryPath(), written + "Comment=mine\n");
    service.setEnabled(true);
    EXPECT_TRUE(readText(service.entryPath()).endsWith("Comment=mine\n"));

    service.setEnabled(false);
    EXPECT_FALSE(QFile::exists(service.entryPath()));
    EXPECT_FALSE(service.isEnabled());
    service.setEnabled(false);

    // Switched off by the desktop: turning off leaves the entry, turning on writes a fresh one.
    writeText(service.entryPath(), "[Desktop Entry]\nHidden=true\n");
    service.setEnabled(false);
    EXPECT_EQ(readText(service.entryPath()), QByteArray("[Desktop Entry]\nHidden=true\n"));
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_FALSE(readText(service.entryPath()).contains("Hidden"));
}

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
    LaunchAtLoginService service(folder, QStringLiteral("/usr/bin/velmorant"));
    service.setEnabled(true);
    EXPECT_EQ(mode(folder), 0755u);
    EXPECT_EQ(mode(service.entryPath()), 0644u);

    // Someone else's switched-off entry, linked in: turning on replaces the link, not the entry.
    const QString outside = home.filePath(QStringLiteral("other.desktop"));
    writeText(outside, "[Desktop Entry]\nHidden=true\n");
    QFile::remove(service.entryPath());
    ASSERT_TRUE(QFile::link(outside, service.entryPath()));
    EXPECT_FALSE(service.isEnabled());
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
    EXPECT_FALSE(QFileInfo(service.entryPath()).isSymLink());
    EXPECT_EQ(mode(service.entryPath()), 0644u);
    EXPECT_EQ(readText(outside), QByteArray("[Desktop Entry]\nHidden=true\n"));

    QFile::remove(service.entryPath());
    ASSERT_EQ(mkfifo(QFile::encodeName(service.entryPath()).constData(), 0644), 0);
    EXPECT_FALSE(service.isEnabled()) << "a pipe is not an entry, and is not waited on";
    service.setEnabled(true);
    EXPECT_TRUE(service.isEnabled());
}

TEST(LaunchAtLoginService, FailuresReachTheCaller)
{
    QTemporaryDir home;
    const QString blocker = home.filePath(QStringLiteral("autostart"));
    writeText(blocker, "not a folder");
    LaunchAtLoginService service(blocker, QStringLiteral("/usr/bin/velmorant"));
    EXPECT_THROW(service.setEnabled(true), LaunchAtLoginError);
    EXPECT_FALSE(service.isEnabled());

    LaunchAtLoginService oddPath(home.path(), QStringLiteral("/opt/a=b/velmorant"));
    EXPECT_THROW(oddPath.setEnabled(true), LaunchAtLoginError);
    EXPECT_FALSE(oddPath.isEnabled());
}

TEST(LaunchAtLoginService, ExecQuoting)
{
    struct Row
    {
        const char *program;
        const char *exec;
    };
    const Row rows[] = {
        { "/usr/bin/velmorant", R"("/usr/bin/velmorant")" },
        { "/home/ann/My Apps/velmorant", R"("/home/ann/My Apps/velmorant")" },
        { R"(/opt/"q"/v)", R"("/opt/\\"q\\"/v")" },
        { "/opt/$HOME/`x`/v", R"("/opt/\\$HOME/\\`x\\`/v")" },
        { R"(/opt/back\slash/v)", R"("/opt/back\\\\slash/v")" },
        { "/opt/100%/v", R"("/opt/100%%/v")" },
        { "/opt/it's;(x)|y/v", R"("/opt/it's;(x)|y/v")" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.program);
        EXPECT_EQ(LaunchAtLoginService::execValue(QString::fromUtf8(row.program)), QString::fromUtf8(row.exec));
    }
    for (const char *bad : { "/opt/a\nb", "/opt/a\tb", "/opt/a=b" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(LaunchAtLoginService::execValue(QString::fromUtf8(bad)), LaunchAtLoginError);
    }
}

TEST(PreviewLaunchAtLoginService, AlwaysOff)
{
    PreviewLaunchAtLoginService preview;
    preview.setEnabled(true);
    EXPECT_FALSE(preview.isEnabled());
}

} // namespace
