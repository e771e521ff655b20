#pragma once

#include <QWidget>

class QScrollArea;

namespace velmorant::ui {

class WindowPlacement;
class WindowState;

// The settings window "settings": one per process, hidden when closed. Every showing activates
// the application and applies the activation-policy rule, within the available area of its screen.
// The window is as large as its content, never larger than its screen: there the content scrolls.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    SettingsWindow(QWidget *content, WindowState &windowState, QWidget *parent = nullptr);

    // Shows it in front, open or not.
    void present();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitContent();

    WindowState &m_windowState;
    WindowPlacement *m_placement;
    QScrollArea *m_scroll;
};

} // namespace velmorant::ui
