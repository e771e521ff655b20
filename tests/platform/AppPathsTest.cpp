#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmorant;

namespace {

unsigned mode(const QString &path)
{
    struct stat info {};
    stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(AppPaths, FoldersAreOwnerOnly)
{
    const QString data = AppPaths::dataFolder();
    EXPECT_TRUE(data.endsWith("/com.pennavorthltd.Velmorant"));
    EXPECT_TRUE(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    const QString nested = AppPaths::ensureFolder(data + "/Battery/Reports");
    for (const QString &folder : { data, data + "/Battery", nested })
        EXPECT_EQ(mode(folder), 0700u)
            << folder.toStdString();
}

TEST(AppPaths, AtomicWriteIsOwnerOnlyAndReadIsCapped)
{
    const QString path = AppPaths::dataFolder() + "/sample.json";
    AppPaths::writeFileAtomically(path, "{\"a\":1}");
    AppPaths::writeFileAtomically(path, "{\"a\":2}");
    EXPECT_EQ(AppPaths::readFile(path, 100), QByteArray("{\"a\":2}"));
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_THROW(AppPaths::readFile(path, 3), Error);
    EXPECT_THROW(AppPaths::readFile(path + ".missing", 100), Error);
    EXPECT_THROW(AppPaths::writeFileAtomically(AppPaths::dataFolder() + "/no/such/folder/x", "x"), Error);
}

TEST(AppPaths, InsideChecksResolveTraversalAndLinks)
{
    const QString root = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Reports");
    const QString outside = AppPaths::ensureFolder(AppPaths::dataFolder() + "/Elsewhere");
    QFile(root + "/report.txt").open(QIODevice::WriteOnly);
    QFile::link(outside, root + "/link");
    EXPECT_TRUE(AppPaths::isInside(root + "/report.txt", root));
    EXPECT_TRUE(AppPaths::isInside(root + "/not-yet.txt", root));
    EXPECT_FALSE(AppPaths::isInside(root + "/../Elsewhere/x.txt", root));
    EXPECT_FALSE(AppPaths::isInside(root + "/link/x.txt", root));
    EXPECT_FALSE(AppPaths::isInside(root, root));
    EXPECT_FALSE(AppPaths::isInside("/etc/passwd", root));
}

TEST(Log, PrivatePartsAreRedacted)
{
    EXPECT_FALSE(Log::privateLoggingEnabled());
    EXPECT_EQ(Log::priv("serial C02XYZ"), "<private>");
    Log log("Test");
    EXPECT_EQ(QByteArray(log.category().categoryName()), "com.pennavorthltd.Velmorant.Test");
}

} // namespace
