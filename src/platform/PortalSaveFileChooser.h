#pragma once

#include "platform/SaveFileChooser.h"

#include <QDBusConnection>

namespace velmorant {

// The desktop's own save dialog through the XDG desktop portal (org.freedesktop.portal.FileChooser).
// The request is asynchronous end to end. Unavailable when no portal answers the call or the
// portal ends the request without the user (response 2).
class PortalSaveFileChooser : public SaveFileChooser
{
public:
    explicit PortalSaveFileChooser(QDBusConnection bus = QDBusConnection::sessionBus());
    QCoro::Task<SaveFileChoice> chooseSaveLocation(SaveFileRequest request) override;

private:
    QDBusConnection m_bus;
};

} // namespace velmorant
