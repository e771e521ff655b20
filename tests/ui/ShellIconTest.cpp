// The application's window and tray icons: the installed ones by name from the icon theme, the
// built-in drawings where none is installed.
#include "support/FakeFileOpener.h"
#include "support/FakeNotificationCenter.h"
#include "support/ui/Contrast.h"
#include "support/ui/FakeWindowPort.h"
#include "ui/shell/AppShell.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_icon_test {
namespace {

const QString appIcon = QStringLiteral("com.pennavorthltd.Velmorant");
const QString symbolicIcon = QStringLiteral("com.pennavorthltd.Velmorant-symbolic");

// An icon theme of its own, alone on the search path for the test's length (the machine's own
// icons, an installed copy's among them, are out of sight).
class InstalledIcons
{
public:
    InstalledIcons()
        : m_paths(QIcon::themeSearchPaths())
        , m_theme(QIcon::themeName())
    {
        QDir().mkpath(m_folder.filePath(QStringLiteral("hicolor")));
        QFile index(m_folder.filePath(QStringLiteral("hicolor/index.theme")));
        if (index.open(QIODevice::WriteOnly)) {
            index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps,symbolic/apps\n\n"
                        "[scalable/apps]\nSize=128\nMinSize=1\nMaxSize=256\nType=Scalable\n\n"
                        "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        }
        QIcon::setThemeSearchPaths({ m_folder.path() });
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~InstalledIcons()
    {
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
    }

    void install(const QString &source, const QString &path)
    {
        const QString target = m_folder.filePath(QStringLiteral("hicolor/") + path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(source, target));
    }

private:
    QTemporaryDir m_folder;
    QStringList m_paths;
    QString m_theme;
};

QImage render(const QIcon &icon, int side)
{
    return icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ShellIconTest, InstalledIconsComeFromTheThemeElseTheBuiltInDrawings)
{
    for (const bool installed : { false, true }) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        InstalledIcons icons;
        if (installed) {
            icons.install(QStringLiteral(":/velmorant/com.pennavorthltd.Velmorant.svg"),
                QStringLiteral("scalable/apps/%1.svg").arg(appIcon));
            icons.install(QStringLiteral(VELMORANT_TEST_FIXTURES "/../../data/icons/%1.svg").arg(symbolicIcon),
                QStringLiteral("symbolic/apps/%1.svg").arg(symbolicIcon));
        }

        const QIcon application = applicationIcon();
        // The coloured icon by name, never the symbolic one: hosts that do not recolour it draw
        // that dark on a dark panel.
        EXPECT_EQ(application.name(), installed ? appIcon : QString());
        // Either way the coloured face with the white letter.
        const QImage image = render(application, 64);
        ASSERT_FALSE(image.isNull());
        const QColor face = image.pixelColor(32, 12);
        EXPECT_EQ(face.alpha(), 255);
        EXPECT_GT(face.blue(), face.red() + 60);
        EXPECT_EQ(image.pixelColor(24, 25), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(32, 46), QColor(Qt::white));

        // At the tray's sizes, on the darkest and the lightest bar.
        for (const int side : { 16, 22, 24, 32 }) {
            SCOPED_TRACE(side);
            const QImage tray = render(application, side);
            EXPECT_GE(test::shareStandingOut(tray, Qt::black), 0.2);
            EXPECT_GE(test::shareStandingOut(tray, Qt::white), 0.2);
        }
    }
}

TEST(ShellIconTest, LaunchingSetsTheWindowIcon)
{
    test::RecordingActivationPolicy policy;
    test::FakeFileOpener opener;
    AppShell shell(AppShell::Options { {}, true, QUrl(), QStringLiteral("1.0.0"), 20 }, policy,
        std::make_shared<test::FakeNotificationCenter>(), opener);
    QGuiApplication::setWindowIcon(QIcon());
    shell.finishLaunching();
    EXPECT_EQ(render(QGuiApplication::windowIcon(), 32), render(applicationIcon(), 32));
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

} // namespace
} // namespace shell_icon_test

} // namespace velmorant::ui
