/*
 * Tests desktop-entry launching: desktopExecArguments splits an Exec line into arguments, undoing
 * quotes and escapes and dropping field codes, and LiveDesktopEntryLauncher starts an entry only
 * when it is installed, not hidden, its TryExec program exists and it is named by a bare id ending
 * in .desktop.
 */
#include "platform/DesktopEntryLauncher.h"
#include "platform/AppPaths.h"
#include "support/Await.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace desktop_entry_launcher_test {

using namespace velmorant;

namespace {

TEST(DesktopExecArguments, SplitsQuotesAndDropsFieldCodes)
{
    struct Row
    {
        const char *exec;
        std::optional<QStringList> arguments;
    };
    // Rows whose arguments are nullopt must be rejected: an unterminated quote, an unknown or
    // dangling field code, or an Exec that leaves no program.
    const Row rows[] = {
        { "gnome-control-center notifications", QStringList { "gnome-control-center", "notifications" } },
        { "systemsettings kcm_notifications %U", QStringList { "systemsettings", "kcm_notifications" } },
        { R"(app "two words" %f --x)", QStringList { "app", "two words", "--x" } },
        { R"(app "a \"quote\" and \$ \\ \`")", QStringList { "app", R"(a "quote" and $ \ `)" } },
        { R"(app "" 100%%)", QStringList { "app", "", "100%" } },
        { "app  --flag=%u   last", QStringList { "app", "--flag=", "last" } },
        { R"(app "unterminated)", std::nullopt },
        { "app %z", std::nullopt },
        { "app %", std::nullopt },
        { "%U", std::nullopt },
        { "", std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.exec);
        EXPECT_EQ(desktopExecArguments(QString::fromUtf8(row.exec)), row.arguments);
    }
}

TEST(LiveDesktopEntryLauncher, StartsInstalledEntriesOnly)
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    AppPaths::ensureFolder(applications);
    QTemporaryDir output;
    // A backslash in a quoted argument is written four times: the string escapes, then the quoting.
    const QString marker = output.filePath("launched \\ file");
    const auto install = [&](const char *id, const QString &extra) {
        QFile file(applications + '/' + id);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The action group comes first with an Exec that does nothing, so the launcher must take
        // Exec from the Desktop Entry group; only that program creates the marker.
        file.write(("[Desktop Action other]\nExec=/usr/bin/false\n\n[Desktop Entry]\nType=Application\nName=Test\n"
            + extra + "Exec=/usr/bin/touch \"" + QString(marker).replace("\\", "\\\\\\\\") + "\" %U\n")
                       .toUtf8());
    };
    install("velmorant-hidden.desktop", "Hidden=true\n");
    install("velmorant-missing-tryexec.desktop", "TryExec=velmorant-no-such-program\n");
    install("velmorant-touch.desktop", "");

    LiveDesktopEntryLauncher launcher;
    // Rejected ids: one never installed, the hidden entry, the one whose TryExec is missing, a
    // relative path that leads to the real entry, and the real entry without its .desktop suffix.
    for (const char *id : { "velmorant-not-installed.desktop", "velmorant-hidden.desktop",
             "velmorant-missing-tryexec.desktop", "../applications/velmorant-touch.desktop", "velmorant-touch" }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(launcher.launch(id));
    }
    // None of the rejected launches created the marker.
    EXPECT_FALSE(QFile::exists(marker));

    EXPECT_TRUE(launcher.launch("velmorant-touch.desktop"));
    // The launch does not wait for the program, so events are processed until the marker appears.
    EXPECT_TRUE(test::processEventsUntil([&] { return QFile::exists(marker); }));
}

} // namespace

} // namespace desktop_entry_launcher_test
