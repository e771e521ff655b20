#pragma once

#include "platform/DesktopEntry.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmorant {

// The XDG autostart folder: each file in it a desktop entry the session starts at login.
class AutostartFolder
{
public:
    // An empty path means $XDG_CONFIG_HOME/autostart.
    explicit AutostartFolder(QString path = {});

    const QString &path() const { return m_path; }
    QString filePath(const QString &fileName) const;

    // Absent when the file is missing, not a regular file or no desktop entry.
    std::optional<DesktopEntry> read(const QString &fileName) const;
    // The file's bytes; absent when it is missing, not a regular file or too large for an entry.
    std::optional<QByteArray> readContents(const QString &fileName) const;
    // Replace the file whole (0644; a link at its path is replaced, not followed), creating the
    // folder (0755); throws Error on failure.
    void write(const QString &fileName, const QByteArray &contents) const;
    // Throws Error when the file cannot be removed.
    void remove(const QString &fileName) const;

private:
    QString m_path;
};

} // namespace velmorant
