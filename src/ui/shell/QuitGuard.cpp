/*
 * Every quit request passes through one gate. requestQuit either finishes at once, raises an alert
 * that is already up, or opens the exit-setup alert, whose answer reaches alertFinished. Choosing
 * to exit starts the time-out and the reminder coroutine together, and whichever ends first calls
 * finish; m_finished makes the later call do nothing. The session-end filter skips all of this and
 * exits directly.
 */
#include "ui/shell/QuitGuard.h"

#include "ui/shell/ExitSetupAlert.h"
#include "ui/shell/WindowState.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace velmorant::ui {

QuitGuard::QuitGuard(WindowState &windowState, bool guardLifted, ReminderTask exitSetupReminder, QObject *parent)
    : QObject(parent)
    , m_windowState(windowState)
    , m_guardLifted(guardLifted)
    , m_exitSetupReminder(std::move(exitSetupReminder))
    , m_exit([] { QCoreApplication::exit(0); })
{
    // The timer is single-shot, so the time-out can call finish at most once, and finish itself is
    // guarded by m_finished as well.
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(terminateLaterTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &QuitGuard::finish);
}

QuitGuard::~QuitGuard()
{
    // The alert is made without a parent, so the guard deletes it itself. The QPointer is already
    // null if the alert went away on its own.
    if (m_alert)
        delete m_alert.data();
}

void QuitGuard::requestQuit()
{
    // Both flags are set before m_exit runs, so a request made during the reminder or after exit
    // is dropped.
    if (m_terminatingLater || m_finished)
        return;
    if (m_alert) {
        m_alert->raise();
        m_alert->activateWindow();
        return;
    }
    if (m_guardLifted || !m_windowState.isSetupIncomplete()) {
        finish();
        return;
    }
    QMessageBox *alert = makeExitSetupAlert(nullptr, m_windowState.setupReturnWays());
    m_alert = alert;
    // The alert is captured directly because the signal is emitted by that same alert, so it still
    // exists while the lambda runs.
    connect(alert, &QMessageBox::finished, this, [this, alert] { alertFinished(exitSetupChosen(*alert)); });
    alert->open();
}

void QuitGuard::alertFinished(bool exitChosen)
{
    // This is cleared first so that a later requestQuit opens a fresh alert instead of raising
    // this finished one.
    m_alert = nullptr;
    if (!exitChosen)
        return;
    m_terminatingLater = true;
    // The timer starts before the reminder, so finish still runs after terminateLaterTimeoutMs
    // even when the reminder never completes.
    m_timeout.start();
    terminateLater();
}

QCoro::Task<void> QuitGuard::terminateLater()
{
    // The guard may be destroyed while the reminder is awaited. In that case self turns null and
    // finish is skipped.
    QPointer<QuitGuard> self(this);
    if (m_exitSetupReminder) {
        // A reminder that throws still ends in finish; its error is swallowed.
        try {
            auto reminder = m_exitSetupReminder();
            co_await std::move(reminder);
        } catch (...) {
        }
    }
    if (self)
        self->finish();
}

void QuitGuard::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeout.stop();
    m_exit();
}

void QuitGuard::installSessionEndFilter()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuitGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        // The Quit event is taken here and the process exits without the alert. Returning true
        // stops the event from going further.
        m_finished = true;
        m_timeout.stop();
        m_exit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmorant::ui
