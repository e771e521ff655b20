// The shown-texts file of smoke runs.
#include "support/Await.h"
#include "ui/shell/ShownTextsDump.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_shown_texts_dump_test {

QStringList written(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Only what is on screen: hidden widgets and hidden windows stay out; rich text comes as plain
// text on one line.
TEST(ShellShownTextsDumpTest, WritesTheVisibleTextsAndRewritesOnChange)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shown.txt"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("ShownTextsDumpTest"));
    auto *layout = new QVBoxLayout(&window);
    auto *charge = new QLabel(QStringLiteral("73%"));
    layout->addWidget(charge);
    layout->addWidget(new QLabel(QStringLiteral("<b>Battery</b> health<br>Normal")));
    auto *hidden = new QLabel(QStringLiteral("Checking"));
    layout->addWidget(hidden);
    hidden->hide();
    layout->addWidget(new QPushButton(QStringLiteral("Refresh")));
    layout->addWidget(new QLabel(QString()));
    QWidget otherWindow;
    new QLabel(QStringLiteral("Not shown"), &otherWindow);
    window.show();

    ShownTextsDump dump(path);
    const QStringList expected { QStringLiteral("73%"), QStringLiteral("Battery health Normal"),
        QStringLiteral("Refresh") };
    ASSERT_TRUE(test::processEventsUntil([&] { return written(path) == expected; }, 5000))
        << written(path).join(QLatin1Char('|')).toStdString();

    charge->setText(QStringLiteral("74%"));
    ASSERT_TRUE(test::processEventsUntil([&] { return written(path).value(0) == QStringLiteral("74%"); }, 5000));
}

// Beside it, the roles of the windows on screen: what a smoke run waits for where it cannot ask the
// display.
TEST(ShellShownTextsDumpTest, WritesTheRolesOfTheWindowsOnScreen)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("windows.txt"));
    QWidget main;
    main.setWindowRole(QStringLiteral("main"));
    QWidget settings;
    settings.setWindowRole(QStringLiteral("settings"));
    QWidget unnamed;
    main.show();
    unnamed.show();

    ShownTextsDump dump(QString(), path);
    ASSERT_TRUE(test::processEventsUntil([&] { return written(path) == QStringList { QStringLiteral("main") }; }, 5000))
        << written(path).join(QLatin1Char('|')).toStdString();
    settings.show();
    main.hide();
    ASSERT_TRUE(
        test::processEventsUntil([&] { return written(path) == QStringList { QStringLiteral("settings") }; }, 5000))
        << written(path).join(QLatin1Char('|')).toStdString();
}

} // namespace shell_shown_texts_dump_test

} // namespace velmorant::ui
