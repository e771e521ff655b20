// Test entry of the web view: a widgets application offscreen (or on the platform already chosen,
// such as xcb under Xvfb), private XDG folders, and Chromium's
// sandbox off only when the tests run as root (it refuses to start there otherwise). The app
// itself never turns the sandbox off.
#include <QApplication>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir home;
    for (const char *variable : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
        const QByteArray folder = home.path().toUtf8() + '/' + variable;
        qputenv(variable, folder);
    }
    qunsetenv("VELMORANT_LOG_PRIVATE");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
