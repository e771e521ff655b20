#pragma once

#include "core/LaunchAtLoginServicing.h"
#include "platform/Error.h"

#include <QString>

namespace velmorant {

class LaunchAtLoginError : public Error
{
public:
    using Error::Error;
};

// The login item as an XDG autostart entry. It is on while the entry exists and is neither
// hidden nor switched off by the desktop; turning it off deletes the entry. Nothing is cached.
class LaunchAtLoginService : public LaunchAtLoginServicing
{
public:
    static constexpr const char *entryFileName = "com.pennavorthltd.Velmorant.desktop";

    // Defaults: $XDG_CONFIG_HOME/autostart and this program's own absolute path.
    explicit LaunchAtLoginService(QString autostartFolder = {}, QString program = {});

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

    QString entryPath() const;

    // The Exec value that starts program: quoted, with the desktop-entry escapes.
    // Throws LaunchAtLoginError for a path no entry can hold (control characters, "=").
    static QString execValue(const QString &program);

private:
    QString m_autostartFolder;
    QString m_program;
};

} // namespace velmorant
