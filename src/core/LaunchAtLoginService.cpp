#include "core/LaunchAtLoginService.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace velmorant {

namespace {

constexpr qint64 maxEntryBytes = 64 * 1024;

// The value of key in the [Desktop Entry] group, or a null text.
QString desktopEntryValue(const QString &text, QLatin1String key)
{
    bool inEntryGroup = false;
    QString value;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            inEntryGroup = trimmed == u"[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals > 0 && trimmed.left(equals).trimmed() == key)
            value = trimmed.mid(equals + 1).trimmed().toString();
    }
    return value;
}

} // namespace

LaunchAtLoginService::LaunchAtLoginService(QString autostartFolder, QString program)
    : m_autostartFolder(std::move(autostartFolder))
    , m_program(std::move(program))
{
    if (m_autostartFolder.isEmpty())
        m_autostartFolder
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    if (m_program.isEmpty())
        m_program = QCoreApplication::applicationFilePath();
}

QString LaunchAtLoginService::entryPath() const
{
    return QDir(m_autostartFolder).filePath(QString::fromLatin1(entryFileName));
}

bool LaunchAtLoginService::isEnabled() const
{
    QFile file(entryPath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(maxEntryBytes + 1);
    if (bytes.size() > maxEntryBytes)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    return desktopEntryValue(text, QLatin1String("Hidden")) != QLatin1String("true")
        && desktopEntryValue(text, QLatin1String("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

void LaunchAtLoginService::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    const QString path = entryPath();
    if (!enabled) {
        QFile file(path);
        if (!file.remove())
            throw LaunchAtLoginError(QStringLiteral("Could not remove %1: %2").arg(path, file.errorString()));
        return;
    }

    const QString entry
        = QStringLiteral("[Desktop Entry]\nType=Application\nName=Velmorant\nExec=%1\n").arg(execValue(m_program));
    // Desktop entries and their folder are readable by all (0644 in 0755), as the desktop expects.
    // A link standing at the entry's path is replaced, never written through.
    try {
        AppPaths::ensureFolder(m_autostartFolder, AppPaths::readableByAll | QFile::ExeOwner | QFile::ExeGroup
                | QFile::ExeOther);
        AppPaths::writeFileAtomically(path, entry.toUtf8(), AppPaths::readableByAll);
    } catch (const Error &error) {
        throw LaunchAtLoginError(error.localizedDescription());
    }
}

QString LaunchAtLoginService::execValue(const QString &program)
{
    QString value = QStringLiteral("\"");
    for (const QChar c : program) {
        if (c.category() == QChar::Other_Control || c == u'=')
            throw LaunchAtLoginError(QStringLiteral("The program path %1 cannot be started at login.").arg(program));
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
            // Quoting escape, then the string escape of its backslash.
            value += QStringLiteral("\\\\");
            value += c;
            break;
        case u'\\':
            value += QStringLiteral("\\\\\\\\");
            break;
        case u'%':
            value += QStringLiteral("%%");
            break;
        default:
            value += c;
        }
    }
    return value + u'"';
}

} // namespace velmorant
