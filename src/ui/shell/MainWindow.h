#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QMessageBox;

namespace velmorant::ui {

class SceneStateFile;
class SoftwareUpdater;
class WindowState;

// The main window "main": the content the shell is given, the "Velmorant" menu, a close that asks
// while setup is incomplete. Deleted on close and made anew for every opening. It opens within the
// available area of its screen and keeps its place while it lives (WindowPlacement).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // At the reference body font; both grow with the desktop's font. The screen bounds the default.
    static constexpr QSize defaultSize { 1080, 720 };
    static constexpr QSize contentMinimumSize { 940, 640 };
    static QSize defaultSizeForFont();
    static QSize contentMinimumSizeForFont();
    // Keeps the content's minimum size that of the application font, now and when it changes, within
    // the room when one is given; the content is designed for that size's width (DesignedWidth).
    static void keepMinimumSize(QWidget *content, std::function<QSize()> room = {});
    static inline const QString geometryKey = QStringLiteral("main/geometry");

    struct Actions
    {
        std::function<void()> openSettings;
        std::function<void()> quit;
        // "Exit Setup" chosen on closing: schedules the immediate setup reminder.
        std::function<void()> exitSetup;
    };

    MainWindow(QWidget *content, WindowState &windowState, SoftwareUpdater &updater, SceneStateFile &sceneStorage,
        Actions actions, QWidget *parent = nullptr);
    ~MainWindow() override;

    QMessageBox *exitSetupAlert() const { return m_alert; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WindowState &m_windowState;
    SceneStateFile &m_sceneStorage;
    Actions m_actions;
    QPointer<QMessageBox> m_alert;
    bool m_closeConfirmed = false;
};

} // namespace velmorant::ui
