/*
 * Turns a desktop entry's Exec value into a program and its arguments, and starts that program
 * detached, without a shell. launch() checks the identifier and finds the file through the XDG
 * applications folders. It then reads the file with DesktopEntry::read(), checks Hidden and
 * TryExec, and splits the Exec value with desktopExecArguments(). Every failure before the start
 * returns false without a log line.
 */
#include "platform/DesktopEntryLauncher.h"

#include "platform/DesktopEntry.h"
#include "platform/Log.h"

#include <QProcess>
#include <QStandardPaths>

namespace velmorant {

namespace {

const Log desktopEntryLauncherLog("Launcher");

} // namespace

std::optional<QStringList> desktopExecArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool hasText = false; // a quoted empty argument counts; a lone field code does not
    bool quoted = false;
    const auto endArgument = [&] {
        if (hasText)
            arguments.append(current);
        current.clear();
        hasText = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1]))
                current.append(exec[++i]);
            else
                current.append(c);
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            endArgument();
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            hasText = true;
        } else if (c == QLatin1Char('%')) {
            if (i + 1 == exec.size())
                return std::nullopt;
            const QChar code = exec[++i];
            if (code == QLatin1Char('%')) {
                current.append(code);
                hasText = true;
            } else if (!QStringView(u"fFuUdDnNickvm").contains(code)) {
                return std::nullopt;
            }
            // Field codes stand for files, links, the icon or the name; none is passed here.
        } else {
            current.append(c);
            hasText = true;
        }
    }
    if (quoted)
        return std::nullopt;
    // For env "A B" %U the result is env and A B. The quoted space stays inside its argument, and
    // %U leaves no text, so no third argument is made.
    endArgument();
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

bool LiveDesktopEntryLauncher::launch(const QString &desktopId)
{
    // An identifier that contains a slash is refused, so only a plain file name is looked up in
    // the applications folders.
    if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/')))
        return false;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (path.isEmpty())
        return false;
    const auto entry = DesktopEntry::read(path);
    if (!entry || entry->hidden)
        return false;
    if (!entry->tryExec.isEmpty() && QStandardPaths::findExecutable(entry->tryExec).isEmpty())
        return false;
    auto arguments = desktopExecArguments(entry->exec);
    if (!arguments)
        return false;
    // The first argument is searched for in PATH, or checked as an executable when it is a full
    // path. The remaining arguments are passed as they stand.
    const QString program = QStandardPaths::findExecutable(arguments->takeFirst());
    if (program.isEmpty())
        return false;
    const bool started = QProcess::startDetached(program, *arguments);
    if (!started)
        desktopEntryLauncherLog.warning(QStringLiteral("Could not start ") + desktopId);
    return started;
}

} // namespace velmorant
