#pragma once

#include <QWidget>

namespace velmorant::ui {

class WindowPlacement;
class WindowState;

// The settings window "settings": one per process, hidden when closed. Every showing activates
// the application and applies the activation-policy rule, within the available area of its screen.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    SettingsWindow(QWidget *content, WindowState &windowState, QWidget *parent = nullptr);

    // Shows it in front, open or not.
    void present();

protected:
    void showEvent(QShowEvent *event) override;

private:
    WindowState &m_windowState;
    WindowPlacement *m_placement;
};

} // namespace velmorant::ui
