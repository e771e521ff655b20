#pragma once

#include "ui/shell/WindowPort.h"

class QWidget;

namespace velmorant::ui {

inline constexpr const char *mainWindowName = "main";
inline constexpr const char *settingsWindowName = "settings";
// Set on a window whose close was accepted: it is on its way out and no longer counts.
inline constexpr const char *closedWindowProperty = "velmorantClosed";

// The application's top-level widgets.
class QtWindowPort : public WindowPort
{
public:
    static QWidget *findMainWindow();

    bool hasMainWindow() const override;
    void raiseMainWindow() override;
    bool raiseSettingsWindow() override;
    void activateApplication() override;
};

// Closes an open popup, then un-minimises (keeping maximised), shows, raises and activates.
void bringWindowToFront(QWidget *window);

} // namespace velmorant::ui
