#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmorant {

// The [Desktop Entry] group of an installed .desktop file, as far as we use it.
struct DesktopEntry
{
    QString id; // the file name, "org.example.App.desktop"
    QString path;
    QString name; // Name in the given locale when the file has it, else Name
    QString type; // "Application", "Link", "Directory"
    QString exec;
    QString tryExec;
    QString startupWMClass;
    bool hidden = false;
    QStringList onlyShowIn;
    QStringList notShowIn;
    bool autostartEnabled = true; // false when X-GNOME-Autostart-enabled is false

    // Reads a .desktop file (at most 256 KiB); empty when it is unreadable or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> read(const QString &path, const QLocale &locale = QLocale());
    // The bytes of a .desktop file that read() would read; empty as there.
    static std::optional<QByteArray> readBytes(const QString &path);

    // Whether a session of the given desktops (XDG_CURRENT_DESKTOP's names) shows or starts it.
    bool shownIn(const QStringList &desktops) const;

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS with /applications.
    static QStringList applicationFolders();
    // The names in XDG_CURRENT_DESKTOP.
    static QStringList currentDesktops();

    // One argument of an Exec value, quoted with the format's escapes. Absent for text that
    // launchers would read differently: control characters, "=" and "%".
    static std::optional<QString> quotedExecArgument(const QString &argument);
};

} // namespace velmorant
