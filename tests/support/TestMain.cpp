// Test entry: an offscreen application object, private XDG and temporary folders for every run,
// and the test-runner variable the store's launch plan reads. Built twice: the libraries below the
// interface get a GUI application without widgets, the interface's tests (VELMORANT_WIDGET_TESTS) a
// widgets application on two screens: a desktop monitor on which every window opens at its default
// size, and a laptop's screen to its right.
#include <QDir>
#include <QFile>
#ifdef VELMORANT_WIDGET_TESTS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Set before the application object exists: discovery runs this binary too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
#ifdef VELMORANT_WIDGET_TESTS
    const QString screens = home.filePath(QStringLiteral("screens.json"));
    QFile configuration(screens);
    if (configuration.open(QIODevice::WriteOnly)) {
        configuration.write(R"({"screens": [
            {"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1200},
            {"name": "laptop", "x": 1920, "y": 0, "width": 1366, "height": 768}]})");
        configuration.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    }
#endif
    for (const char *variable : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
        const QByteArray folder = home.path().toUtf8() + '/' + variable;
        qputenv(variable, folder);
    }
    // Whatever a test leaves in the temporary folder goes with this one.
    const QByteArray temporary = home.path().toUtf8() + "/tmp";
    QDir().mkpath(QString::fromUtf8(temporary));
    qputenv("TMPDIR", temporary);
    qputenv("VELMORANT_TEST_RUNNER", "1");
    qunsetenv("VELMORANT_LOG_PRIVATE");
#ifdef VELMORANT_WIDGET_TESTS
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv); // no widgets below the interface
#endif
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
