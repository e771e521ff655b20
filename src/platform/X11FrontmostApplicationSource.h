#pragma once

#include "platform/FrontmostApplicationSource.h"
#include "platform/ProcessApplicationNamer.h"

#include <memory>

namespace velmorant {

// On X11: the process owning the root window's _NET_ACTIVE_WINDOW, named by ProcessApplicationNamer.
// Absent in a Wayland session (the compositor does not say), without a display, or when the
// window manager does not publish the active window or its pid.
class X11FrontmostApplicationSource : public FrontmostApplicationSource
{
public:
    // An empty display name means $DISPLAY.
    explicit X11FrontmostApplicationSource(QString displayName = {},
        std::shared_ptr<ProcessApplicationNamer> namer = std::make_shared<ProcessApplicationNamer>());
    ~X11FrontmostApplicationSource() override;

    std::optional<QString> frontmostApplicationName() const override;

    // The pid of the active window's owner, when the display says.
    std::optional<qint64> activeWindowProcess() const;

private:
    struct Connection;
    QString m_displayName;
    std::shared_ptr<ProcessApplicationNamer> m_namer;
    mutable std::unique_ptr<Connection> m_connection;
};

} // namespace velmorant
