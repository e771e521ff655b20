#pragma once

#include "platform/SaveFileChooser.h"

#include <QDBusConnection>

namespace velmorant {

// The desktop's own save dialog through the XDG desktop portal (org.freedesktop.portal.FileChooser).
// The request is asynchronous end to end; without a portal on the bus the answer is nothing.
class PortalSaveFileChooser : public SaveFileChooser
{
public:
    explicit PortalSaveFileChooser(QDBusConnection bus = QDBusConnection::sessionBus());
    QCoro::Task<std::optional<QString>> chooseSaveLocation(SaveFileRequest request) override;

private:
    QDBusConnection m_bus;
};

} // namespace velmorant
