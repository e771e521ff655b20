/*
 * Decides the device-lock check by running three tools one after another through the command
 * runner, reading two preference files, and folding the five results into an iCloud verdict and a
 * device-management verdict stamped with the clock's time. check() gives runCheck its own copies
 * of the runner, both paths, the login name and the clock, so the coroutine needs nothing from the
 * service once started. live() builds the process-backed runner and names the host's preference
 * files, leaving both paths empty off the native host. preferenceFileEvidence turns one file into
 * evidence, checking its type and size before the reader sees any bytes.
 */
#include "core/LocalDeviceLockCheckService.h"

#include "core/DeviceLockParsers.h"
#include "core/ProcessDeviceLockCommandRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace velmorant {

namespace {

// Runs on copies of everything it needs, so it completes even when the service is destroyed.
QCoro::Task<DeviceLockCheckResult> runCheck(std::shared_ptr<DeviceLockCommandRunning> runner, QString appleAccountURL,
    QString findMyURL, QString username, std::shared_ptr<Clock> clock)
{
    // Argument lists built before each co_await: g++ 12 mishandles braced temporaries inside one.
    const QStringList hardwareArguments { QStringLiteral("-json"), QStringLiteral("SPHardwareDataType") };
    // Each run is awaited before the next starts; a run that could not start or timed out still
    // yields a result, which its parser receives unchanged.
    const DeviceLockCommandResult hardware = co_await runner->run(QStringLiteral("/usr/sbin/system_profiler"),
        hardwareArguments, LocalDeviceLockCheckService::hardwareReportTimeout);
    const QStringList enrollmentArguments { QStringLiteral("status"), QStringLiteral("-type"),
        QStringLiteral("enrollment") };
    const DeviceLockCommandResult enrollment = co_await runner->run(
        QStringLiteral("/usr/bin/profiles"), enrollmentArguments, LocalDeviceLockCheckService::profilesTimeout);
    // The login name goes in as the last argument even when it is empty, for example when no
    // password entry was found.
    const QStringList profilesArguments { QStringLiteral("list"), QStringLiteral("-type"),
        QStringLiteral("configuration"), QStringLiteral("-user"), username };
    const DeviceLockCommandResult profiles = co_await runner->run(
        QStringLiteral("/usr/bin/profiles"), profilesArguments, LocalDeviceLockCheckService::profilesTimeout);

    // Both files are read only after all three tools have finished, with blocking reads on the
    // coroutine's thread.
    const DeviceLockEvidence account
        = LocalDeviceLockCheckService::preferenceFileEvidence(appleAccountURL, readAppleAccountEvidence);
    const DeviceLockEvidence findMy
        = LocalDeviceLockCheckService::preferenceFileEvidence(findMyURL, readFindMyEvidence);

    DeviceLockCheckResult result;
    // Account, find-my and the hardware report's activation lock decide iCloud; enrollment status
    // and configuration profiles decide device management.
    result.iCloud = combineDeviceLockEvidence({ account, findMy, parseActivationLockStatus(hardware) });
    result.deviceManagement
        = combineDeviceLockEvidence({ parseMDMEnrollment(enrollment), parseConfigurationProfiles(profiles) });
    // Read after every probe, so the time marks when the evidence was complete rather than when
    // the check began.
    result.checkedAt = clock->now();
    co_return result;
}

QString currentLoginName()
{
    // Looks up the real user ID; no entry, or an entry without a name, gives an empty login name.
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return {};
}

} // namespace

LocalDeviceLockCheckService::LocalDeviceLockCheckService(std::shared_ptr<DeviceLockCommandRunning> commandRunner,
    QString appleAccountURL, QString findMyURL, QString username, std::shared_ptr<Clock> clock)
    : m_commandRunner(std::move(commandRunner))
    , m_appleAccountURL(std::move(appleAccountURL))
    , m_findMyURL(std::move(findMyURL))
    , m_username(std::move(username))
    , m_clock(std::move(clock))
{
}

LocalDeviceLockCheckService LocalDeviceLockCheckService::live(
    std::shared_ptr<ProcessRunner> runner, std::shared_ptr<Clock> clock)
{
    // Where the other system is not the host, its preference files prove nothing: a home folder
    // copied from it would read as signed in. Nothing is read there.
    const bool nativeHost = ProcessDeviceLockCommandRunner::hostHasDeviceLockTools;
    // The account file is under the current user's home folder, while the find-my file is
    // system-wide.
    return LocalDeviceLockCheckService(std::make_shared<ProcessDeviceLockCommandRunner>(std::move(runner)),
        nativeHost ? QDir::home().filePath(QStringLiteral("Library/Preferences/MobileMeAccounts.plist")) : QString(),
        nativeHost ? QStringLiteral("/Library/Preferences/com.apple.FindMyMac.plist") : QString(), currentLoginName(),
        std::move(clock));
}

QCoro::Task<DeviceLockCheckResult> LocalDeviceLockCheckService::check()
{
    // Arguments are taken by value, so each shared pointer gains a reference that the coroutine
    // holds until it ends.
    return runCheck(m_commandRunner, m_appleAccountURL, m_findMyURL, m_username, m_clock);
}

DeviceLockEvidence LocalDeviceLockCheckService::preferenceFileEvidence(
    const QString &path, DeviceLockEvidence (*reader)(const QByteArray &))
{
    // No path means the file was never to be looked at, which is unavailable, unlike a path with
    // no file, which is inactive.
    if (path.isEmpty())
        return DeviceLockEvidence::unavailable;
    const QFileInfo info(path);
    if (!info.exists())
        return DeviceLockEvidence::inactive;
    // Folders, pipes and devices are not preference files (and a pipe would block the read).
    if (!info.isFile() || info.size() > maxPreferenceFileBytes)
        return DeviceLockEvidence::unavailable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DeviceLockEvidence::unavailable;
    // Reading one byte past the limit catches a file that grew after the size check: a read
    // returning maxPreferenceFileBytes + 1 bytes is rejected rather than cut short.
    const QByteArray bytes = file.read(maxPreferenceFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxPreferenceFileBytes)
        return DeviceLockEvidence::unavailable;
    return reader(bytes);
}

} // namespace velmorant
