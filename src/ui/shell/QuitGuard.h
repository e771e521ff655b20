#pragma once

#include <QCoroTask>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace velmorant::ui {

class WindowState;

// The one path every quit takes (window menu, tray menu, settings window). While setup is
// incomplete it asks first; "Exit Setup" quits once the setup reminder is handled, or after the
// time-out. It ends the process with QCoreApplication::exit(0), never quit(): quit() closes every
// window first, which would run the main window's own close guard.
class QuitGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr int terminateLaterTimeoutMs = 5000;

    using ReminderTask = std::function<QCoro::Task<void>()>;

    // `guardLifted`: an interface-test launch, which quits at once.
    QuitGuard(WindowState &windowState, bool guardLifted, ReminderTask exitSetupReminder, QObject *parent = nullptr);
    ~QuitGuard() override;

    // Replaces how the process ends (tests record it).
    void setExit(std::function<void()> exit) { m_exit = std::move(exit); }
    void setTerminateLaterTimeout(int ms) { m_timeout.setInterval(ms); }

    // Asks to quit: at once, through the alert, or not at all while the alert is up (it is
    // raised) or a quit is already under way.
    void requestQuit();
    // Turns a quit from the session (logout, the platform's termination) into exit(0) without asking.
    void installSessionEndFilter();

    QMessageBox *alert() const { return m_alert; }
    bool isTerminatingLater() const { return m_terminatingLater; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void alertFinished(bool exitChosen);
    QCoro::Task<void> terminateLater();
    void finish();

    WindowState &m_windowState;
    bool m_guardLifted;
    ReminderTask m_exitSetupReminder;
    std::function<void()> m_exit;
    QPointer<QMessageBox> m_alert;
    QTimer m_timeout;
    bool m_terminatingLater = false;
    bool m_finished = false;
};

} // namespace velmorant::ui
