// Window state kept between runs.
#include "support/FileMode.h"
#include "ui/shell/SceneStateFile.h"
#include "ui/shell/SceneStateGroup.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_scene_storage_test {
namespace {

TEST(ShellSceneStorageTest, KeepsValuesInAnOwnerOnlyFileAndClears)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    SceneStateFile storage(path);
    EXPECT_EQ(storage.value(QStringLiteral("main/VelmorantDashboardSelection"), QStringLiteral("overview")),
        QVariant(QStringLiteral("overview")));
    storage.setValue(QStringLiteral("main/VelmorantDashboardSelection"), QStringLiteral("battery"));
    EXPECT_EQ(SceneStateFile(path).value(QStringLiteral("main/VelmorantDashboardSelection")).toString(),
        QStringLiteral("battery"));
    EXPECT_EQ(test::fileMode(path), 0600u);
    storage.clear();
    EXPECT_FALSE(SceneStateFile(path).value(QStringLiteral("main/VelmorantDashboardSelection")).isValid());
}

TEST(ShellSceneStorageTest, APipeAtThePathIsNeverOpenedAndIsReplacedByTheNextWrite)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    SceneStateFile storage(path);
    EXPECT_FALSE(storage.value(QStringLiteral("main/geometry")).isValid());
    storage.setValue(QStringLiteral("main/geometry"), QByteArray("g"));
    EXPECT_EQ(SceneStateFile(path).value(QStringLiteral("main/geometry")).toByteArray(), QByteArray("g"));
}

TEST(ShellSceneStorageTest, AWindowsKeysAreFiledUnderItsGroup)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    SceneStateFile file(path);
    SceneStateGroup main(file, QStringLiteral("main"));
    const QString key = QStringLiteral("VelmorantDashboardSelection");
    EXPECT_EQ(main.value(key), std::nullopt);

    main.setValue(key, QStringLiteral("battery"));
    const QString awkward = QStringLiteral("a, b = \"c\" \u00a3;#d");
    main.setValue(QStringLiteral("VelmorantTradeInSummaryPresented"), awkward);
    SceneStateFile reopened(path);
    EXPECT_EQ(reopened.value(QStringLiteral("main/VelmorantDashboardSelection")).toString(), QStringLiteral("battery"));
    EXPECT_EQ(SceneStateGroup(reopened, QStringLiteral("main")).value(key), QStringLiteral("battery"));
    EXPECT_EQ(
        SceneStateGroup(reopened, QStringLiteral("main")).value(QStringLiteral("VelmorantTradeInSummaryPresented")),
        awkward);
    EXPECT_EQ(SceneStateGroup(reopened, QStringLiteral("settings")).value(key), std::nullopt);
}

TEST(ShellSceneStorageTest, AnEditedFileWithAListUnderAKeyGivesNoValue)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene-state.ini"));
    QFile edited(path);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("[main]\nVelmorantDashboardSelection=battery, support\n");
    edited.close();
    SceneStateFile file(path);
    EXPECT_EQ(SceneStateGroup(file, QStringLiteral("main")).value(QStringLiteral("VelmorantDashboardSelection")),
        std::nullopt);
}

TEST(ShellSceneStorageTest, DefaultFilesSitInTheConfigurationFolder)
{
    EXPECT_TRUE(SceneStateFile::defaultFilePath(false).endsWith(
        QStringLiteral("/com.pennavorthltd.Velmorant/scene-state.ini")));
    EXPECT_TRUE(SceneStateFile::defaultFilePath(true).endsWith(QStringLiteral("/scene-state.UITests.ini")));
}

} // namespace
} // namespace shell_scene_storage_test

} // namespace velmorant::ui
