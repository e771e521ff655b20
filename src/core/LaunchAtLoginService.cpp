/*
 * Turns launching at login on or off by writing or removing a single desktop entry file in an
 * autostart folder. isEnabled reads that entry and applies the same checks a launcher would, and
 * it can rewrite the file as it goes. It appends the launch argument to Exec lines that lack it.
 * When the entry names a missing absolute program, it rewrites the entry for this program or
 * removes it. setEnabled asks isEnabled first, so these repairs happen before any toggle.
 */
#include "core/LaunchAtLoginService.h"

#include "platform/DesktopEntryLauncher.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmorant {

namespace {

const Log &loginItemLog()
{
    static const Log log("LaunchAtLogin");
    return log;
}

} // namespace

LaunchAtLoginService::LaunchAtLoginService(QString autostartFolder, QString program, QStringList currentDesktops)
    : m_folder(std::move(autostartFolder))
    , m_program(std::move(program))
    , m_currentDesktops(std::move(currentDesktops))
{
    // An empty program means the running executable.
    if (m_program.isEmpty())
        m_program = QCoreApplication::applicationFilePath();
}

QString LaunchAtLoginService::entryPath() const
{
    return m_folder.filePath(QString::fromLatin1(entryFileName));
}

bool LaunchAtLoginService::isEnabled() const
{
    const auto entry = m_folder.read(QString::fromLatin1(entryFileName));
    // An unreadable entry, a type other than Application, or an empty name counts as disabled, not
    // as an error.
    if (!entry || entry->type != QLatin1String("Application") || entry->name.isEmpty())
        return false;
    if (entry->hidden || !entry->autostartEnabled || !entry->shownIn(m_currentDesktops))
        return false;
    // A launcher skips an entry whose test program is missing.
    if (!entry->tryExec.isEmpty() && QStandardPaths::findExecutable(entry->tryExec).isEmpty())
        return false;
    // An entry that starts some other program counts as enabled only if it was repaired to start
    // this one.
    if (!startsThisProgram(*entry))
        return repairedStaleEntry(*entry);
    // An enabled entry may be rewritten here to carry the launch argument.
    addLaunchArgument(*entry);
    return true;
}

void LaunchAtLoginService::addLaunchArgument(const DesktopEntry &entry) const
{
    const auto arguments = desktopExecArguments(entry.exec);
    // If Exec cannot be split into arguments, or already has the argument, the file is left
    // untouched.
    if (!arguments || arguments->contains(launchArgument))
        return;
    const QString fileName = QString::fromLatin1(entryFileName);
    const auto contents = m_folder.readContents(fileName);
    if (!contents)
        return;
    // Only the Exec lines of the entry's group change; the owner's other keys stay as they are.
    QByteArrayList lines = contents->split('\n');
    // Tracks the current group so that only Exec keys under [Desktop Entry] change; Exec keys in
    // other groups are left alone.
    bool inGroup = false;
    for (QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            inGroup = trimmed == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = trimmed.indexOf('=');
        if (inGroup && equals > 0 && trimmed.left(equals).trimmed() == "Exec")
            line = trimmed + ' ' + QByteArray(launchArgument.data(), launchArgument.size());
    }
    // A write failure is logged, not thrown, so this path never makes isEnabled throw.
    try {
        m_folder.write(fileName, lines.join('\n'));
        loginItemLog().info(QStringLiteral("The login item now starts the program with %1").arg(launchArgument));
    } catch (const Error &error) {
        loginItemLog().warning(QStringLiteral("The login item could not be given %1: %2")
                                   .arg(launchArgument, error.localizedDescription()));
    }
}

bool LaunchAtLoginService::repairedStaleEntry(const DesktopEntry &entry) const
{
    const auto arguments = desktopExecArguments(entry.exec);
    if (!arguments)
        return false;
    const QString &named = arguments->first();
    // Only an absolute path to a file that does not exist counts as stale. A relative name, or a
    // path that exists, is left as it is.
    if (!QDir::isAbsolutePath(named) || QFileInfo::exists(named))
        return false;
    const QString fileName = QString::fromLatin1(entryFileName);
    try {
        // If this program's path can be quoted for Exec, the entry is rewritten to start it and
        // counts as enabled. Otherwise the entry is removed.
        if (const auto exec = DesktopEntry::quotedExecArgument(m_program)) {
            m_folder.write(fileName, entryContents(*exec));
            loginItemLog().info(
                QStringLiteral("The login item named a missing program; it now starts %1").arg(Log::priv(m_program)));
            return true;
        }
        m_folder.remove(fileName);
        loginItemLog().info(QStringLiteral(
            "The login item named a missing program and this one cannot be named in its place; removed"));
    } catch (const Error &error) {
        loginItemLog().warning(QStringLiteral("The login item names a missing program and could not be repaired: %1")
                                   .arg(error.localizedDescription()));
    }
    // Reached after a removal or a failed repair, so the entry reads as disabled.
    return false;
}

QByteArray LaunchAtLoginService::entryContents(const QString &exec)
{
    // Every entry this service writes puts the launch argument after the quoted program.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Velmorant\nExec=%1 %2\n")
        .arg(exec, launchArgument)
        .toUtf8();
}

bool LaunchAtLoginService::startsThisProgram(const DesktopEntry &entry) const
{
    const auto arguments = desktopExecArguments(entry.exec);
    if (!arguments)
        return false;
    const QString &named = arguments->first();
    if (named == m_program)
        return true;
    // Another name for the same file (a link, or a name found on PATH).
    const QString found = QFileInfo(QStandardPaths::findExecutable(named)).canonicalFilePath();
    // Both sides are resolved to canonical paths. A name that cannot be found resolves to an empty
    // path, which never matches.
    return !found.isEmpty() && found == QFileInfo(m_program).canonicalFilePath();
}

void LaunchAtLoginService::setEnabled(bool enabled)
{
    // isEnabled may itself repair or rewrite the entry before this comparison is made.
    if (enabled == isEnabled())
        return;
    const QString fileName = QString::fromLatin1(entryFileName);
    // The program path is checked before anything is written.
    const QByteArray entry = enabled ? entryContents(execValue(m_program)) : QByteArray();
    try {
        if (enabled)
            m_folder.write(fileName, entry);
        else
            m_folder.remove(fileName);
    } catch (const Error &error) {
        // Folder errors reach the caller as LaunchAtLoginError, carrying the underlying
        // description.
        throw LaunchAtLoginError(error.localizedDescription());
    }
}

QString LaunchAtLoginService::execValue(const QString &program)
{
    if (const auto quoted = DesktopEntry::quotedExecArgument(program))
        return *quoted;
    // A path that cannot be quoted fails here, before anything in the folder changes.
    throw LaunchAtLoginError(QStringLiteral("The program path %1 cannot be started at login.").arg(program));
}

} // namespace velmorant
