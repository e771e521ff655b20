#include "platform/DesktopEntryLauncher.h"

#include "platform/Log.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace velmorant {

namespace {

const Log desktopEntryLauncherLog("Launcher");

// The escapes of a desktop entry string value: \s \n \t \r \\.
QString unescapeValue(QStringView value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out.append(QLatin1Char(' '));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        default:
            out.append(QLatin1Char('\\'));
            out.append(next);
        }
    }
    return out;
}

// The unlocalised keys of the [Desktop Entry] group.
std::optional<QHash<QString, QString>> readDesktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray &rawLine : file.read(256 * 1024).split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntry || line.startsWith(QLatin1Char('#')) || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, unescapeValue(QStringView(line).mid(equals + 1).trimmed()));
    }
    return keys;
}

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
    endArgument();
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

bool LiveDesktopEntryLauncher::launch(const QString &desktopId)
{
    if (!desktopId.endsWith(QLatin1String(".desktop")) || desktopId.contains(QLatin1Char('/')))
        return false;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (path.isEmpty())
        return false;
    const auto entry = readDesktopEntry(path);
    if (!entry || entry->value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return false;
    const QString tryExec = entry->value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && QStandardPaths::findExecutable(tryExec).isEmpty())
        return false;
    auto arguments = desktopExecArguments(entry->value(QStringLiteral("Exec")));
    if (!arguments)
        return false;
    const QString program = QStandardPaths::findExecutable(arguments->takeFirst());
    if (program.isEmpty())
        return false;
    const bool started = QProcess::startDetached(program, *arguments);
    if (!started)
        desktopEntryLauncherLog.warning(QStringLiteral("Could not start ") + desktopId);
    return started;
}

} // namespace velmorant
