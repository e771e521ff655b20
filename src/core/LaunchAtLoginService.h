#pragma once

#include "core/LaunchAtLoginServicing.h"
#include "platform/AutostartFolder.h"
#include "platform/Error.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace velmorant {

class LaunchAtLoginError : public Error
{
public:
    using Error::Error;
};

// The login item as an XDG autostart entry. It is on while the entry is a valid application
// entry that starts this program and that the current desktop neither hides nor switches off;
// turning it on rewrites anything else, turning it off deletes the entry. Nothing is cached.
// Reading it repairs an entry that would start a program that is gone (a removed build folder, an
// uninstalled copy): it is pointed at this program, or removed when this program's path cannot be
// held in an entry. An entry of an older copy that starts this program without launchArgument has
// the argument added to its Exec, everything else kept.
class LaunchAtLoginService : public LaunchAtLoginServicing
{
public:
    static constexpr const char *entryFileName = "com.pennavorthltd.Velmorant.desktop";
    // The argument the entry starts the program with: a start at login, which waits for the panel.
    static constexpr QLatin1StringView launchArgument { "--autostart" };

    // Defaults: $XDG_CONFIG_HOME/autostart and this program's own absolute path.
    // currentDesktops: the session's desktop names, as XDG_CURRENT_DESKTOP lists them.
    explicit LaunchAtLoginService(QString autostartFolder = {}, QString program = {},
        QStringList currentDesktops = DesktopEntry::currentDesktops());

    bool isEnabled() const override;
    void setEnabled(bool enabled) override;

    QString entryPath() const;

    // The Exec value that starts program: quoted, with the desktop-entry escapes.
    // Throws LaunchAtLoginError for a path no entry can hold (control characters, "=", "%").
    static QString execValue(const QString &program);

private:
    bool startsThisProgram(const DesktopEntry &entry) const;
    // True when the entry named a missing program and now starts this one.
    bool repairedStaleEntry(const DesktopEntry &entry) const;
    // Adds launchArgument to an entry that starts this program without it.
    void addLaunchArgument(const DesktopEntry &entry) const;
    static QByteArray entryContents(const QString &exec);

    AutostartFolder m_folder;
    QString m_program;
    QStringList m_currentDesktops;
};

} // namespace velmorant
