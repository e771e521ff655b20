/*
 * Names the application behind a process id from its /proc entry. It first uses the desktop entry
 * a launcher recorded in the process's environment. Otherwise it matches the executable or command
 * name against an index of installed desktop entries, built once on the first lookup that needs
 * it. When nothing matches, the raw command name is the answer.
 */
#include "platform/ProcessApplicationNamer.h"

#include "platform/DesktopEntryLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmorant {

namespace {

QByteArray readSmallFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most maxBytes; a file that cannot be opened gives empty bytes, which later steps
    // treat as nothing known.
    return file.read(maxBytes);
}

// "org.example.TextEditor.desktop" gives "texteditor"; "gedit.desktop" gives "gedit".
QString idStem(const QString &id)
{
    // Chops the 8-character '.desktop' suffix before taking the last dot-separated part.
    QString stem = id.chopped(int(sizeof(".desktop") - 1));
    stem = stem.section(QLatin1Char('.'), -1);
    return stem.toLower();
}

} // namespace

ProcessApplicationNamer::ProcessApplicationNamer(QString procRoot, QStringList applicationFolders)
    : m_procRoot(std::move(procRoot))
    , m_applicationFolders(std::move(applicationFolders))
{
}

void ProcessApplicationNamer::buildIndex() const
{
    // Set before indexing, so the index is built at most once even when it finds nothing.
    m_indexed = true;
    QSet<QString> seenIds;
    for (const QString &folder : m_applicationFolders) {
        QDir dir(folder);
        const QStringList files = dir.entryList({ QStringLiteral("*.desktop") }, QDir::Files);
        for (const QString &file : files) {
            // An earlier folder shadows a later one with the same id.
            if (seenIds.contains(file))
                continue;
            seenIds.insert(file);
            const auto entry = DesktopEntry::read(dir.filePath(file));
            if (!entry || entry->hidden || entry->name.isEmpty())
                continue;
            if (const auto arguments = desktopExecArguments(entry->exec)) {
                const QString program = QFileInfo(arguments->first()).fileName();
                // Launch wrappers say nothing about the program they run.
                static const QStringList wrappers { QStringLiteral("env"), QStringLiteral("sh"), QStringLiteral("bash"),
                    QStringLiteral("flatpak") };
                // The first entry that names a program keeps it, so earlier folders and files win.
                if (!wrappers.contains(program) && !m_byProgram.contains(program))
                    m_byProgram.insert(program, entry->name);
            }
            const QString stem = idStem(entry->id);
            if (!m_byId.contains(stem))
                m_byId.insert(stem, entry->name);
        }
    }
}

std::optional<QString> ProcessApplicationNamer::nameOfProcess(qint64 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const QString folder = m_procRoot + QLatin1Char('/') + QString::number(pid);

    // Launchers record the entry they started, with the pid it was started as (children inherit both).
    const QList<QByteArray> environment = readSmallFile(folder + QStringLiteral("/environ"), 1024 * 1024).split('\0');
    QString launchedFile;
    QByteArray launchedPid;
    for (const QByteArray &variable : environment) {
        if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE="))
            launchedFile = QFile::decodeName(variable.mid(int(sizeof("GIO_LAUNCHED_DESKTOP_FILE=") - 1)));
        else if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID="))
            launchedPid = variable.mid(int(sizeof("GIO_LAUNCHED_DESKTOP_FILE_PID=") - 1));
    }
    // Only the process whose own pid was recorded takes the recorded entry. A child that inherited
    // the variables falls through to the executable checks.
    if (!launchedFile.isEmpty() && launchedPid == QByteArray::number(pid)
        && launchedFile.endsWith(QLatin1String(".desktop"))) {
        if (const auto entry = DesktopEntry::read(launchedFile); entry && !entry->name.isEmpty())
            return entry->name;
    }

    const QString command = QString::fromUtf8(readSmallFile(folder + QStringLiteral("/comm"), 64)).trimmed();
    QString program = QFileInfo(QFile::symLinkTarget(folder + QStringLiteral("/exe"))).fileName();
    // The kernel appends ' (deleted)' to the exe link when the binary was removed after the
    // process started, as by an update.
    if (program.endsWith(QLatin1String(" (deleted)")))
        program.chop(int(sizeof(" (deleted)") - 1));
    if (!m_indexed)
        buildIndex();
    // The executable's file name is tried before the comm name.
    for (const QString &candidate : { program, command }) {
        if (candidate.isEmpty())
            continue;
        if (const auto it = m_byProgram.constFind(candidate); it != m_byProgram.constEnd())
            return *it;
    }
    if (!command.isEmpty()) {
        // The lower-cased command is matched against id stems, so a command 'gedit' finds
        // 'gedit.desktop'.
        if (const auto it = m_byId.constFind(command.toLower()); it != m_byId.constEnd())
            return *it;
        return command;
    }
    // Reached when comm is empty or unreadable, as for a process that has already gone.
    return std::nullopt;
}

} // namespace velmorant
