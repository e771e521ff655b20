/*
 * Filesystem helpers for the application's folders and files, built on POSIX calls so that each
 * failing step becomes an Error carrying the system's message. Folders under the standard data and
 * config locations are created owner-only when missing. Writes go to a temporary file beside the
 * target that is synced and then renamed over it. Appends check for a regular file and trim it to
 * the caller's known length first. Reads refuse non-regular and oversized files. Unreadable files
 * are moved or copied aside under numbered names that never replace one another. The OpenFile
 * guard closes descriptors and removes temporary files on every exit path.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmorant::AppPaths {

namespace {

QString appFolder(QStandardPaths::StandardLocation location)
{
    // The folder is the standard location plus bundleIdentifier, created owner-only through the
    // one-argument ensureFolder.
    return ensureFolder(
        QStandardPaths::writableLocation(location) + QLatin1Char('/') + QLatin1String(bundleIdentifier));
}

QString systemError(int error)
{
    // strerror's text, decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

mode_t modeOf(QFile::Permissions permissions)
{
    // Each Qt permission flag maps to its POSIX bit; for example ReadOwner | WriteOwner gives
    // S_IRUSR | S_IWUSR, which is 0600.
    mode_t mode = 0;
    const std::pair<QFile::Permission, mode_t> bits[]
        = { { QFile::ReadOwner, S_IRUSR }, { QFile::WriteOwner, S_IWUSR }, { QFile::ExeOwner, S_IXUSR },
              { QFile::ReadGroup, S_IRGRP }, { QFile::WriteGroup, S_IWGRP }, { QFile::ExeGroup, S_IXGRP },
              { QFile::ReadOther, S_IROTH }, { QFile::WriteOther, S_IWOTH }, { QFile::ExeOther, S_IXOTH } };
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// Closes a descriptor and, while path is set, removes the temporary file it names.
struct OpenFile
{
    // -1 means there is no descriptor to close. Callers take the descriptor out with std::exchange
    // before closing it themselves, so the destructor does not close it a second time.
    int fd = -1;
    QByteArray temporaryPath;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
        // An empty name means the temporary file was never created or has been handed over to its
        // final name.
        if (!temporaryPath.isEmpty())
            ::unlink(temporaryPath.constData());
    }
};

} // namespace

QString dataFolder()
{
    return appFolder(QStandardPaths::GenericDataLocation);
}

QString configFolder()
{
    return appFolder(QStandardPaths::GenericConfigLocation);
}

QString ensureFolder(const QString &path)
{
    return ensureFolder(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ensureFolder(const QString &path, QFile::Permissions permissions)
{
    // Walks up from the absolute path until it reaches an existing ancestor, collecting the
    // missing folders with the topmost first. Example: with /a present, /a/b/c gives missing =
    // [/a/b, /a/b/c]. The parent == current test stops the walk at the root.
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    QString current = absolute;
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString &folder : std::as_const(missing)) {
        // Every missing level is created with the given permissions. A failed mkdir is accepted
        // when a folder is found there by now.
        if (!QDir().mkdir(folder, permissions) && !QFileInfo(folder).isDir())
            throw Error(QStringLiteral("Could not create the folder %1.").arg(folder));
    }
    // This also catches a path that already existed as something other than a folder.
    if (!QFileInfo(absolute).isDir())
        throw Error(QStringLiteral("%1 is not a folder.").arg(absolute));
    return absolute;
}

bool isInside(const QString &path, const QString &folder)
{
    // Canonical paths resolve symbolic links and "..", so a link that leads out of the folder is
    // judged by its target. A folder that cannot be resolved gives false.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    QFileInfo info(path);
    // A file that does not exist yet is judged by its folder.
    const QString resolved = info.exists()
        ? info.canonicalFilePath()
        : QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
    // The added slash keeps /x/data from matching /x/database, and means the folder itself does
    // not count as inside itself.
    return resolved.startsWith(root + QLatin1Char('/'));
}

namespace {

// Writes bytes to a new temporary file beside path (flushed, with the given permissions); the
// temporary file is removed again unless the caller clears its name.
void writeTemporaryBeside(
    OpenFile &temporary, const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    // mkostemp fills in the X's in place, so pattern then holds the temporary file's name.
    QByteArray pattern = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp creates the file 0600 and exclusively, so nothing already there is opened.
    temporary.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (temporary.fd < 0)
        throw Error(QStringLiteral("Could not open %1 for writing: %2").arg(path, systemError(errno)));
    // The name is recorded only once the file exists, so the guard unlinks it if any later step
    // throws.
    temporary.temporaryPath = pattern;
    // fchmod sets exactly the requested bits on the open file.
    if (::fchmod(temporary.fd, modeOf(permissions)) != 0)
        throw Error(QStringLiteral("Could not set the permissions of %1: %2").arg(path, systemError(errno)));
    // Partial writes are continued and EINTR is retried; a write of zero bytes is reported as EIO.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t result = ::write(temporary.fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            throw Error(QStringLiteral("Could not write %1: %2").arg(path, systemError(result < 0 ? errno : EIO)));
        written += result;
    }
    // The data reaches the disk before the caller's rename makes it visible under the real name.
    if (::fsync(temporary.fd) != 0)
        throw Error(QStringLiteral("Could not write %1: %2").arg(path, systemError(errno)));
    // The descriptor is taken out before close so the guard never closes it again, even when close
    // fails.
    const int fd = std::exchange(temporary.fd, -1);
    if (::close(fd) != 0)
        throw Error(QStringLiteral("Could not write %1: %2").arg(path, systemError(errno)));
}

// Renames the entry at from to "<path>.unreadable", or ".unreadable.2", ".3", … when earlier ones
// are kept, never replacing one. Returns the name it was kept under.
QString moveToKeptName(const QByteArray &from, const QString &path)
{
    // Example: with x.unreadable and x.unreadable.2 present, numbers 1 and 2 fail with EEXIST and
    // the entry moves to x.unreadable.3.
    const QString base = path + QStringLiteral(".unreadable");
    for (int number = 1;; ++number) {
        const QString kept = number == 1 ? base : base + QStringLiteral(".%1").arg(number);
        const QByteArray to = QFile::encodeName(kept);
        // RENAME_NOREPLACE: an earlier kept copy is never replaced, even by a racing writer.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return kept;
        if (errno == EEXIST)
            continue;
        // EINVAL means the file system lacks RENAME_NOREPLACE; any other error ends the attempt.
        if (errno != EINVAL)
            throw Error(QStringLiteral("Could not move %1 aside: %2").arg(path, systemError(errno)));
        // A file system without RENAME_NOREPLACE.
        struct stat info
        {
        };
        // In the fallback, a name counts as taken when lstat finds any entry there, a dangling
        // link included.
        if (::lstat(to.constData(), &info) == 0)
            continue;
        if (::rename(from.constData(), to.constData()) == 0)
            return kept;
        throw Error(QStringLiteral("Could not move %1 aside: %2").arg(path, systemError(errno)));
    }
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    // The guard removes the temporary file if writing or the rename below throws.
    OpenFile temporary;
    writeTemporaryBeside(temporary, path, bytes, permissions);
    // rename replaces the entry at path, a symbolic link included, and never opens what it names.
    if (::rename(temporary.temporaryPath.constData(), QFile::encodeName(path).constData()) != 0)
        throw Error(QStringLiteral("Could not replace %1: %2").arg(path, systemError(errno)));
    // Clearing the name keeps the guard from unlinking the file that now sits at path.
    temporary.temporaryPath.clear();
}

// length is the size the caller expects the file to have. A longer file is trimmed back to it (a
// 120-byte file with length 100 loses its last 20 bytes before the append), and a shorter one is
// refused. O_NOFOLLOW makes open fail on a symbolic link at path.
void appendToFile(const QString &path, qint64 length, const QByteArray &bytes, bool durable)
{
    // O_NONBLOCK: a pipe with no reader fails at once instead of waiting for one.
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw Error(QStringLiteral("Could not open %1 for appending: %2").arg(path, systemError(errno)));
    OpenFile file { fd, {} };
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        throw Error(QStringLiteral("Could not append to %1: %2").arg(path, systemError(errno)));
    if (!S_ISREG(info.st_mode))
        throw Error(QStringLiteral("%1 is not a regular file.").arg(path));
    if (info.st_size < length)
        throw Error(QStringLiteral("%1 is shorter than what was written to it.").arg(path));
    if (info.st_size > length && ::ftruncate(fd, length) != 0)
        throw Error(QStringLiteral("Could not append to %1: %2").arg(path, systemError(errno)));
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t result = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            throw Error(QStringLiteral("Could not append to %1: %2").arg(path, systemError(result < 0 ? errno : EIO)));
        written += result;
    }
    // fdatasync runs only when the caller asks for a durable append.
    if (durable && ::fdatasync(fd) != 0)
        throw Error(QStringLiteral("Could not append to %1: %2").arg(path, systemError(errno)));
    // Errors from close are reported too; the descriptor is taken out first so the guard does not
    // close it again.
    if (::close(std::exchange(file.fd, -1)) != 0)
        throw Error(QStringLiteral("Could not append to %1: %2").arg(path, systemError(errno)));
}

// stat follows links, so a link to a regular file counts as regularFile. ENOENT and ENOTDIR mean
// missing, and any other failure, such as EACCES, gives other.
EntryKind entryKind(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::missing : EntryKind::other;
    return S_ISREG(info.st_mode) ? EntryKind::regularFile : EntryKind::other;
}

QByteArray readFile(const QString &path, qint64 maxBytes)
{
    using Reason = ReadError::Reason;
    // Non-blocking: opening a named pipe with no writer would otherwise wait for one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A missing path or parent is told apart from other open failures through the error's
        // reason.
        throw ReadError(error == ENOENT || error == ENOTDIR ? Reason::missing : Reason::failed,
            QStringLiteral("Could not read %1: %2").arg(path, systemError(error)));
    }
    const OpenFile opened { fd, {} };
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        throw ReadError(Reason::failed, QStringLiteral("Could not read %1: %2").arg(path, systemError(errno)));
    if (!S_ISREG(info.st_mode))
        throw ReadError(Reason::notRegularFile, QStringLiteral("%1 is not a regular file.").arg(path));
    // The size is checked before anything is read, and the buffer is reserved to that size.
    if (info.st_size > maxBytes)
        throw ReadError(Reason::tooLarge, QStringLiteral("%1 is larger than %2 bytes.").arg(path).arg(maxBytes));
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char chunk[64 * 1024];
    // Reads in 64 KiB chunks until read returns 0, retrying on EINTR.
    for (;;) {
        const ssize_t result = ::read(fd, chunk, sizeof chunk);
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            throw ReadError(Reason::failed, QStringLiteral("Could not read %1: %2").arg(path, systemError(errno)));
        if (result == 0)
            break;
        bytes.append(chunk, qsizetype(result));
        // A file that grew while it was read.
        if (bytes.size() > maxBytes)
            throw ReadError(Reason::tooLarge, QStringLiteral("%1 is larger than %2 bytes.").arg(path).arg(maxBytes));
    }
    return bytes;
}

QString keepUnreadable(const QString &path)
{
    // Moves the file itself aside, so nothing is left at path afterwards.
    return moveToKeptName(QFile::encodeName(path), path);
}

QString keepUnreadableCopy(const QString &path, qint64 maxBytes)
{
    // The original stays in place; an owner-only copy of at most maxBytes is written beside it and
    // then moved to the kept name.
    const QByteArray bytes = readFile(path, maxBytes);
    OpenFile temporary;
    writeTemporaryBeside(temporary, path, bytes, ownerOnly);
    const QString kept = moveToKeptName(temporary.temporaryPath, path);
    // After the move the temporary name no longer exists, so the guard must not try to unlink it.
    temporary.temporaryPath.clear();
    return kept;
}

bool firstNotice(const QString &path)
{
    // A mutex guards a set shared by the whole process; it returns true only the first time a
    // given path string is seen. Two different spellings of the same file count separately.
    static QMutex mutex;
    static QSet<QString> noticed;
    QMutexLocker lock(&mutex);
    if (noticed.contains(path))
        return false;
    noticed.insert(path);
    return true;
}

} // namespace velmorant::AppPaths
