#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velmorant::AppPaths {

inline constexpr const char *bundleIdentifier = "com.pennavorthltd.Velmorant";
inline constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
// Files other programs read, such as desktop entries: 0644.
inline constexpr QFile::Permissions readableByAll = ownerOnly | QFile::ReadGroup | QFile::ReadOther;

// $XDG_DATA_HOME/com.pennavorthltd.Velmorant (created 0700 on first use).
QString dataFolder();
// $XDG_CONFIG_HOME/com.pennavorthltd.Velmorant (created 0700 on first use).
QString configFolder();
// A folder below one of ours, each level it makes created with the given permissions (0700 unless
// told). Throws Error on failure.
QString ensureFolder(const QString &path);
QString ensureFolder(const QString &path, QFile::Permissions permissions);
// True when path names something inside folder once both are made absolute and
// symbolic links resolved; a path that leaves the folder through ".." or a link is not inside.
bool isInside(const QString &path, const QString &folder);

// Writes a new file beside path (flushed, with the given permissions) and renames it over path
// in one step. Whatever stood at path is replaced as an entry: a symbolic link there is itself
// replaced by the new file and its target is never opened. Throws Error on failure.
void writeFileAtomically(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = ownerOnly);

// Appends bytes to the regular file at path, which holds `length` bytes of ours: anything after
// them (the torn end of an earlier append) is cut off first, and a shorter file is refused. A
// link at path is not followed, and a pipe or device there is neither waited on nor written. When
// durable, the bytes are on the disk before it returns. Throws Error on failure.
void appendToFile(const QString &path, qint64 length, const QByteArray &bytes, bool durable);

// Why a kept file could not be read.
class ReadError : public Error
{
public:
    enum class Reason {
        missing,
        // A named pipe, device, socket or folder: never read, so it cannot block.
        notRegularFile,
        tooLarge,
        failed,
    };
    ReadError(Reason reason, QString description)
        : Error(std::move(description))
        , m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// What stands at path once links are followed.
enum class EntryKind { missing, regularFile, other };
EntryKind entryKind(const QString &path);

// Reads at most maxBytes of a regular file (a link to one is followed). The file is opened
// without blocking and checked before anything is read, so a pipe or device returns at once.
// Throws ReadError.
QByteArray readFile(const QString &path, qint64 maxBytes);

// Moves the entry at path (the file itself, or a link itself) aside to "<path>.unreadable", or to
// "<path>.unreadable.2", ".3", … when earlier ones are kept, never replacing one. Returns the
// name it was kept under. Throws Error when it cannot be moved.
QString keepUnreadable(const QString &path);
// Copies the regular file at path (at most maxBytes, else ReadError) byte for byte to the first
// free name of those, 0600, leaving path as it is. Throws Error when it cannot be copied.
QString keepUnreadableCopy(const QString &path, qint64 maxBytes);

// True the first time it is asked about path in this process: for "logged once" notices.
bool firstNotice(const QString &path);

} // namespace velmorant::AppPaths
