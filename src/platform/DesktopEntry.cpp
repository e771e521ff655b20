/*
 * Reads the [Desktop Entry] group of a .desktop file into a DesktopEntry, decides from its
 * OnlyShowIn and NotShowIn lists whether a session shows it, and quotes text for an Exec line.
 * read() gets its bytes from readBytes(), splits them into lines and passes each value through
 * unescapeValue(), which undoes only the string escapes. quotedExecArgument() builds the reverse:
 * it adds the Exec quoting escape and then the string escape. Passing its output through
 * unescapeValue() and then desktopExecArguments() gives back the original argument.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace velmorant {

namespace {

constexpr qint64 maxEntryBytes = 256 * 1024;

// The string escapes of the format: \s \n \t \r \\ (others are kept for the Exec quoting rules).
QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape, so it is copied as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        // Any other pair is kept whole, so a \" still reaches the Exec parser as its quoting
        // escape.
        default:
            out += c;
            out += next;
        }
    }
    return out;
}

} // namespace

std::optional<QByteArray> DesktopEntry::readBytes(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asking for one byte past the limit tells a file of exactly 256 KiB, which is accepted, from
    // a larger one, which is refused.
    QByteArray bytes = file.read(maxEntryBytes + 1);
    if (bytes.size() > maxEntryBytes)
        return std::nullopt;
    return bytes;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString &path, const QLocale &locale)
{
    const auto read = readBytes(path);
    if (!read)
        return std::nullopt;
    const QByteArray &bytes = *read;

    // Locale keys in order of preference: lang_COUNTRY, then lang.
    const QString localeName = locale.name();
    // For the locale de_DE the keys are Name[de_DE], Name[de] and Name, and a lower index is
    // preferred.
    const QStringList nameKeys { QStringLiteral("Name[%1]").arg(localeName),
        QStringLiteral("Name[%1]").arg(localeName.section(QLatin1Char('_'), 0, 0)), QStringLiteral("Name") };

    DesktopEntry entry;
    entry.id = QFileInfo(path).fileName();
    entry.path = path;
    bool inGroup = false;
    bool sawGroup = false;
    // Starting past the last rank means the first name key of any rank is taken. A later key
    // replaces it only with a strictly lower rank, so of two keys with the same rank the first one
    // wins.
    int nameRank = int(nameKeys.size());
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        // Trimming also drops the carriage return of CRLF line ends.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header switches reading on or off, so a second [Desktop Entry] group is
            // read too, and its keys other than names replace earlier ones.
            inGroup = line == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without "=" or with an empty key is skipped.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unescapeValue(QStringView(line).mid(equals + 1).trimmed());
        if (const qsizetype rank = nameKeys.indexOf(key); rank >= 0 && rank < nameRank) {
            entry.name = value;
            nameRank = int(rank);
        } else if (key == QLatin1String("Type")) {
            entry.type = value;
        } else if (key == QLatin1String("Exec")) {
            entry.exec = value;
        } else if (key == QLatin1String("TryExec")) {
            entry.tryExec = value;
        } else if (key == QLatin1String("StartupWMClass")) {
            entry.startupWMClass = value;
        } else if (key == QLatin1String("Hidden")) {
            // Only the exact text true hides the entry; True or any other value leaves it visible.
            entry.hidden = value == QLatin1String("true");
        } else if (key == QLatin1String("OnlyShowIn")) {
            entry.onlyShowIn = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        } else if (key == QLatin1String("NotShowIn")) {
            entry.notShowIn = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        } else if (key == QLatin1String("X-GNOME-Autostart-enabled")) {
            // Autostart stays enabled for any value except the exact text false.
            entry.autostartEnabled = value != QLatin1String("false");
        }
    }
    // A file with no [Desktop Entry] group at all is not an entry, even though every line was
    // read.
    if (!sawGroup)
        return std::nullopt;
    return entry;
}

bool DesktopEntry::shownIn(const QStringList &desktops) const
{
    const auto listed = [&](const QStringList &list) {
        return std::any_of(
            desktops.begin(), desktops.end(), [&](const QString &desktop) { return list.contains(desktop); });
    };
    // A non-empty OnlyShowIn needs at least one of the session's desktops, and NotShowIn hides the
    // entry as soon as it lists any of them. For desktops ubuntu and GNOME, with OnlyShowIn GNOME;
    // and NotShowIn KDE;, the entry is shown.
    if (!onlyShowIn.isEmpty() && !listed(onlyShowIn))
        return false;
    return !listed(notShowIn);
}

QStringList DesktopEntry::applicationFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QStringList DesktopEntry::currentDesktops()
{
    // An unset variable gives an empty list, and for it shownIn() shows the entry unless
    // OnlyShowIn names desktops.
    return QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

std::optional<QString> DesktopEntry::quotedExecArgument(const QString &argument)
{
    QString value = QStringLiteral("\"");
    for (const QChar c : argument) {
        // "%" would be a field code to some launchers however it is escaped.
        if (c.category() == QChar::Other_Control || c == u'=' || c == u'%')
            return std::nullopt;
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
            // Quoting escape, then the string escape of its backslash.
            value += QStringLiteral("\\\\");
            value += c;
            break;
        case u'\\':
            // A backslash becomes four. The string unescape halves them to two, and the quoting
            // escape halves them again to one.
            value += QStringLiteral("\\\\\\\\");
            break;
        default:
            value += c;
        }
    }
    return value + u'"';
}

} // namespace velmorant
