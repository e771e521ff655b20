#pragma once

#include <QByteArray>
#include <QString>

namespace velmorant::AppPaths {

inline constexpr const char *bundleIdentifier = "com.pennavorthltd.Velmorant";

// $XDG_DATA_HOME/com.pennavorthltd.Velmorant (created 0700 on first use).
QString dataFolder();
// $XDG_CONFIG_HOME/com.pennavorthltd.Velmorant (created 0700 on first use).
QString configFolder();
// A folder below one of ours, created with 0700 for every level made. Throws Error on failure.
QString ensureFolder(const QString &path);
// True when path names something inside folder once both are made absolute and
// symbolic links resolved; a path that leaves the folder through ".." or a link is not inside.
bool isInside(const QString &path, const QString &folder);

// Replaces the file in one step (write beside, flush, rename) with mode 0600; throws Error on failure.
void writeFileAtomically(const QString &path, const QByteArray &bytes);
// Reads at most maxBytes; throws Error when the file is missing, unreadable or larger.
QByteArray readFile(const QString &path, qint64 maxBytes);

} // namespace velmorant::AppPaths
