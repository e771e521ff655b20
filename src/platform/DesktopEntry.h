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
    QString exec;
    QString startupWMClass;
    bool hidden = false;

    // Reads a .desktop file (at most 256 KiB); empty when it is unreadable or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> read(const QString &path, const QLocale &locale = QLocale());

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS with /applications.
    static QStringList applicationFolders();
};

} // namespace velmorant
