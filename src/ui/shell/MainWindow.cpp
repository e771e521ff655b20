/*
 * Builds the main window around the content it is given. It sizes the window from font-scaled
 * defaults kept within the screen's room, restores its geometry from the scene storage and saves
 * it back, and adds the application menu wired to the updater and the `Actions` callbacks. One
 * `fitMinimumSize` recomputes the content's minimum whenever the font or the room changes. While
 * `WindowState` reports setup incomplete, closing is refused and shows the exit-setup alert; the
 * window closes again only after "Exit Setup" is chosen.
 */
#include "ui/shell/MainWindow.h"

#include "ui/shared/DesignedWidth.h"
#include "ui/shared/Typography.h"
#include "ui/shell/ExitSetupAlert.h"
#include "ui/shell/QtWindowPort.h"
#include "ui/shell/SceneStateFile.h"
#include "ui/shell/SoftwareUpdater.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/shell/WindowState.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>

namespace velmorant::ui {

QSize MainWindow::contentMinimumSizeForFont()
{
    // Pages scroll down, so the height stays; rows that cannot stack need the width.
    return { Typography::scaled(contentMinimumSize.width()), contentMinimumSize.height() };
}

QSize MainWindow::defaultSizeForFont()
{
    // The default grows only by the width the minimum gained: if scaling took the minimum width
    // from 940 to 1034, the default becomes 1174 by 720.
    return defaultSize + (contentMinimumSizeForFont() - contentMinimumSize);
}

namespace {

void fitMinimumSize(QWidget *content, const std::function<QSize()> &room)
{
    const QSize designed = MainWindow::contentMinimumSizeForFont();
    setDesignedWidth(content, designed.width());
    // With no room callback, or an invalid room, the designed size applies unbounded.
    const QSize bound = room ? room() : QSize();
    // `boundedTo` keeps the smaller value in each dimension, so a 1280 by 600 room turns a 1034 by
    // 640 minimum into 1034 by 600.
    content->setMinimumSize(bound.isValid() ? designed.boundedTo(bound) : designed);
}

} // namespace

void MainWindow::keepMinimumSize(QWidget *content, std::function<QSize()> room)
{
    Typography::follow(content, [content, room = std::move(room)] { fitMinimumSize(content, room); });
}

MainWindow::MainWindow(QWidget *content, WindowState &windowState, SoftwareUpdater &updater,
    SceneStateFile &sceneStorage, Actions actions, QWidget *parent)
    : QMainWindow(parent)
    , m_windowState(windowState)
    , m_sceneStorage(sceneStorage)
    , m_actions(std::move(actions))
{
    setObjectName(QLatin1String(mainWindowName));
    setWindowRole(QLatin1String(mainWindowName));
    setWindowTitle(QStringLiteral("Velmorant"));
    setAttribute(Qt::WA_DeleteOnClose);

    // A null content becomes an empty widget, so the sizing steps and the central widget always
    // have one.
    if (!content)
        content = new QWidget;
    auto *placement = new WindowPlacement(this);
    // Never larger than the screen: what the content needs beyond the room scrolls.
    const auto room = [this, placement] {
        const QSize area = placement->room();
        // The menu bar's height is taken off the room, since the content sits below it. An invalid
        // area passes through unchanged, so no bound applies.
        return area.isValid() ? area - QSize(0, menuBar()->sizeHint().height()) : area;
    };
    keepMinimumSize(content, room);
    // Room changes rerun the same fit with the same room closure as font changes, so both paths
    // compute the minimum alike.
    placement->setRoomChanged([content, room] { fitMinimumSize(content, room); });
    setCentralWidget(content);
    // The default size comes before the stored geometry, which overrides it when present; without
    // stored geometry the font-scaled default stays.
    resize(defaultSizeForFont());
    // Size and position; Wayland compositors place windows themselves and take the size alone.
    const QByteArray geometry = m_sceneStorage.value(geometryKey).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // Either one may have been made for a larger screen.
    placement->fitBeforeShowing();

    QMenu *menu = menuBar()->addMenu(QStringLiteral("Velmorant"));
    menu->setObjectName(QStringLiteral("VelmorantMenu"));
    QAction *check = menu->addAction(QStringLiteral("Check for Updates..."));
    check->setObjectName(QStringLiteral("CheckForUpdatesAction"));
    check->setEnabled(updater.canCheckForUpdates());
    // Using the updater as context ends the connection if the updater is destroyed first.
    connect(check, &QAction::triggered, &updater, [&updater] { updater.checkForUpdates(); });
    connect(&updater, &SoftwareUpdater::canCheckForUpdatesChanged, check,
        [check, &updater] { check->setEnabled(updater.canCheckForUpdates()); });
    menu->addSeparator();
    QAction *settings = menu->addAction(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("SettingsAction"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, this, [this] {
        // An empty callback leaves the menu item doing nothing instead of calling an empty
        // function.
        if (m_actions.openSettings)
            m_actions.openSettings();
    });
    menu->addSeparator();
    QAction *quit = menu->addAction(QStringLiteral("Quit Velmorant"));
    quit->setObjectName(QStringLiteral("QuitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] {
        if (m_actions.quit)
            m_actions.quit();
    });
}

MainWindow::~MainWindow()
{
    // Also when the application ends with the window open.
    m_sceneStorage.setValue(geometryKey, saveGeometry());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // `m_closeConfirmed` is set only after "Exit Setup", which lets the second `close()` below
    // pass this check.
    if (!m_closeConfirmed && m_windowState.isSetupIncomplete()) {
        event->ignore();
        // A repeated close while the alert is up raises that alert instead of stacking a second
        // one.
        if (m_alert) {
            m_alert->raise();
            return;
        }
        QMessageBox *alert = makeExitSetupAlert(this, m_windowState.setupReturnWays());
        m_alert = alert;
        // `finished` fires for either button, and only "Exit Setup" goes on. The exit action runs
        // before the flag and the close, so it is called while the window still exists.
        connect(alert, &QMessageBox::finished, this, [this, alert] {
            if (!exitSetupChosen(*alert))
                return;
            if (m_actions.exitSetup)
                m_actions.exitSetup();
            m_closeConfirmed = true;
            close();
        });
        // `open()` returns at once, so this event stays ignored; the real close happens later in
        // the `finished` handler.
        alert->open();
        return;
    }
    // Marks the window as closed, so `QtWindowPort`'s lookups skip it while its deletion on close
    // is still pending.
    setProperty(closedWindowProperty, true);
    event->accept();
}

} // namespace velmorant::ui
