#pragma once

namespace velmorant::ui {

// The application's top-level windows as the window state sees them.
class WindowPort
{
public:
    virtual ~WindowPort() = default;

    // Whether a top-level window named "main" exists.
    virtual bool hasMainWindow() const = 0;
    // Shows the main window in front: un-minimised (a maximised window stays maximised), raised
    // and activated. Does nothing without one.
    virtual void raiseMainWindow() = 0;
    // Raises the first visible top-level window other than "main" whose title contains "settings"
    // (case-insensitive); false when there is none.
    virtual bool raiseSettingsWindow() = 0;
    // Brings the application to the front.
    virtual void activateApplication() = 0;
};

} // namespace velmorant::ui
