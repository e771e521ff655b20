#include "platform/DefaultsDomain.h"

#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>

namespace velmorant {

namespace {

const Log defaultsDomainLog("Defaults");

constexpr QFile::Permissions ownerOnly = AppPaths::ownerOnly;
// Far above any settings this application keeps.
constexpr qint64 maxSettingsBytes = 16 * 1024 * 1024;

QString configFilePath(QStringView fileName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(AppPaths::bundleIdentifier) + QLatin1Char('/') + fileName.toString();
}

// Whether the settings code may open the file: a named pipe or device there would block it, and
// a huge file would take seconds and a multiple of its size in memory to read.
bool isReadable(const QString &path)
{
    const AppPaths::EntryKind kind = AppPaths::entryKind(path);
    if (kind == AppPaths::EntryKind::missing)
        return true;
    if (kind == AppPaths::EntryKind::regularFile && QFileInfo(path).size() <= maxSettingsBytes)
        return true;
    if (AppPaths::firstNotice(path))
        defaultsDomainLog.warning(kind == AppPaths::EntryKind::other
                ? QStringLiteral("%1 is not a regular file; its settings are unreadable.").arg(path)
                : QStringLiteral("%1 is larger than %2 bytes; its settings are unreadable.")
                      .arg(path)
                      .arg(maxSettingsBytes));
    return false;
}

// A file whose settings could not all be read, as it stood then (its size and time).
struct Damage
{
    qint64 size = 0;
    QDateTime modified;
    bool kept = false; // copied aside already
};

// QSettings shares one parse of a file among all its objects in the process and reports a format
// error only to the object that parsed it; the verdict is remembered here for later writes.
QMutex damageMutex;
QHash<QString, Damage> damagedFiles;

// Opens the settings and reads every line, so a file that cannot be read whole is noticed now.
std::unique_ptr<QSettings> openSettings(const QString &path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->allKeys();
    if (settings->status() == QSettings::FormatError) {
        const QFileInfo info(path);
        const QMutexLocker lock(&damageMutex);
        const auto known = damagedFiles.constFind(path);
        if (known == damagedFiles.cend() || known->size != info.size() || known->modified != info.lastModified())
            damagedFiles.insert(path, Damage { info.size(), info.lastModified(), false });
    }
    return settings;
}

// Before a file that could not be read whole is written over, a copy of it is kept beside it.
void keepDamagedFile(const QString &path)
{
    const QFileInfo info(path);
    {
        const QMutexLocker lock(&damageMutex);
        const auto known = damagedFiles.find(path);
        if (known == damagedFiles.end() || known->kept || known->size != info.size()
            || known->modified != info.lastModified())
            return;
        known->kept = true;
    }
    try {
        const QString kept = AppPaths::keepUnreadableCopy(path, maxSettingsBytes);
        defaultsDomainLog.warning(
            QStringLiteral("%1 holds lines that are not settings; the file is kept as %2.").arg(path, kept));
    } catch (const Error &error) {
        const QMutexLocker lock(&damageMutex);
        damagedFiles[path].kept = false;
        throw Error(QStringLiteral("Could not keep a copy of %1 before writing it: %2")
                        .arg(path, error.localizedDescription()));
    }
}

// A regular file over the limit is moved aside whole before a new one is started.
void keepOversizedFile(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_size <= maxSettingsBytes)
        return;
    const QString kept = AppPaths::keepUnreadable(path);
    defaultsDomainLog.warning(
        QStringLiteral("%1 is larger than %2 bytes; it is kept as %3 and the settings start afresh.")
            .arg(path)
            .arg(maxSettingsBytes)
            .arg(kept));
}

bool isLinkOrSpecial(const QByteArray &path)
{
    struct stat info
    {
    };
    return ::lstat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The folder and a regular file of our own exist before the settings code writes, so the file
// it swaps in takes over 0600 rather than the process's default mode, and it never writes
// through a link: a link is replaced by a file holding what it pointed to (its target is left
// alone), and a pipe or anything else that is not a file by an empty one.
void prepareFile(const QString &path)
{
    AppPaths::ensureFolder(QFileInfo(path).absolutePath());
    if (isLinkOrSpecial(QFile::encodeName(path))) {
        QByteArray bytes;
        try {
            bytes = AppPaths::readFile(path, maxSettingsBytes);
        } catch (const AppPaths::ReadError &error) {
            if (error.reason() != AppPaths::ReadError::Reason::missing)
                defaultsDomainLog.warning(QStringLiteral("%1 is replaced by a settings file of our own: %2")
                                              .arg(path, error.localizedDescription()));
        }
        AppPaths::writeFileAtomically(path, bytes);
        return;
    }
    QFile file(path);
    if (file.exists())
        return;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) && !file.exists())
        throw Error(QStringLiteral("Could not create %1: %2").arg(path, file.errorString()));
}

// The settings code reads its lock file when it cannot create it; a pipe there would block it.
// Only a regular file can be a lock the settings code left, so anything else there is removed.
void removeForeignLock(const QString &settingsPath)
{
    const QByteArray lockPath = QFile::encodeName(settingsPath + QStringLiteral(".lock"));
    if (isLinkOrSpecial(lockPath) && ::unlink(lockPath.constData()) == 0)
        defaultsDomainLog.warning(QStringLiteral("Removed a settings lock that was not a file."));
}

// QSettings writes under "<file>.lock" and takes over a lock left by a dead writer by the process
// number inside it; a lock file with nothing inside is waited for until it is 30 s old. A writer
// killed between creating the lock file and filling it (or a power cut before the file reached
// the disk) leaves exactly that, and the next write would stall the caller for up to 30 s. Such
// a lock is removed first: empty, locked by no process (the settings code holds a flock on its
// lock file) and older than its creator would need to lock it.
void removeAbandonedLock(const QString &settingsPath)
{
    using namespace std::chrono;
    constexpr milliseconds settleTime { 100 };
    const QByteArray lockPath = QFile::encodeName(settingsPath + QStringLiteral(".lock"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0)
            return;
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0 || info.st_size != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return;
        }
        const auto modified = seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec);
        const auto age = duration_cast<milliseconds>(system_clock::now().time_since_epoch() - modified);
        if (age >= settleTime) {
            if (::unlink(lockPath.constData()) == 0)
                defaultsDomainLog.warning(
                    QStringLiteral("Removed an empty settings lock left by a writer that stopped."));
            ::close(fd);
            return;
        }
        ::close(fd);
        QThread::msleep(static_cast<unsigned long>((settleTime - age).count()));
    }
}

// The settings that could be read are written back with the change; a file that could not be
// read whole is first copied aside as "<file>.unreadable" (numbered when taken).
template <typename Change> void write(const QString &path, Change change)
{
    keepOversizedFile(path);
    prepareFile(path);
    removeForeignLock(path);
    removeAbandonedLock(path);
    const std::unique_ptr<QSettings> settings = openSettings(path);
    if (settings->status() == QSettings::AccessError)
        throw Error(QStringLiteral("Could not read %1.").arg(path));
    keepDamagedFile(path);
    change(*settings);
    settings->sync();
    if (settings->status() == QSettings::AccessError)
        throw Error(QStringLiteral("Could not write %1.").arg(path));
    if (!QFile::setPermissions(path, ownerOnly))
        throw Error(QStringLiteral("Could not restrict access to %1.").arg(path));
}

} // namespace

DefaultsDomain DefaultsDomain::standard()
{
    return DefaultsDomain(configFilePath(u"defaults.ini"));
}

DefaultsDomain DefaultsDomain::uiTestsSuite()
{
    return DefaultsDomain(configFilePath(uiTestsSuiteName.toString() + QStringLiteral(".ini")));
}

DefaultsDomain::DefaultsDomain(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QVariant DefaultsDomain::value(QStringView key) const
{
    if (!isReadable(m_filePath))
        return {};
    return openSettings(m_filePath)->value(key);
}

std::optional<QByteArray> DefaultsDomain::data(QStringView key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

bool DefaultsDomain::contains(QStringView key) const
{
    if (!isReadable(m_filePath))
        return false;
    return openSettings(m_filePath)->contains(key);
}

QStringList DefaultsDomain::keys() const
{
    if (!isReadable(m_filePath))
        return {};
    return openSettings(m_filePath)->allKeys();
}

void DefaultsDomain::setValue(QStringView key, const QVariant &value) const
{
    write(m_filePath, [&](QSettings &settings) { settings.setValue(key, value); });
}

void DefaultsDomain::remove(QStringView key) const
{
    write(m_filePath, [&](QSettings &settings) { settings.remove(key); });
}

void DefaultsDomain::clear() const
{
    write(m_filePath, [](QSettings &settings) { settings.clear(); });
}

} // namespace velmorant
