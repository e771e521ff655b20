#pragma once

#ifdef VELMORANT_TEST_HOOKS

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace velmorant::ui {

// Test hooks: what the application's windows show, written to a file for smoke runs (there is no
// accessibility bus in CI). Four times a second the visible labels and buttons of the visible
// windows are read; the file is replaced, whole, whenever that list changes, so a reader waits for
// the line it expects. Beside it, where no display can be asked (Wayland), the roles of the windows
// on screen, one a line.
class ShownTextsDump : public QObject
{
    Q_OBJECT
public:
    static constexpr int intervalMs = 250;

    // An empty file name: that file is not written.
    explicit ShownTextsDump(QString textsFile, QString windowsFile = {}, QObject *parent = nullptr);

    // One line per visible label and button with text: its plain text, line breaks as spaces.
    // Windows by title, then object name; widgets in the order they were made.
    static QStringList shownTexts();
    // The window role of each visible window the display has put on screen (exposed).
    static QStringList shownWindows();

private:
    void refresh();

    QString m_file;
    QString m_windowsFile;
    std::optional<QStringList> m_written;
    std::optional<QStringList> m_writtenWindows;
    QTimer m_timer;
};

} // namespace velmorant::ui

#endif
