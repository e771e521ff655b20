#include "platform/AutostartFolder.h"

#include "platform/AppPaths.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace velmorant {

AutostartFolder::AutostartFolder(QString path)
    : m_path(std::move(path))
{
    if (m_path.isEmpty())
        m_path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString AutostartFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

std::optional<DesktopEntry> AutostartFolder::read(const QString &fileName) const
{
    return DesktopEntry::read(filePath(fileName));
}

std::optional<QByteArray> AutostartFolder::readContents(const QString &fileName) const
{
    return DesktopEntry::readBytes(filePath(fileName));
}

void AutostartFolder::write(const QString &fileName, const QByteArray &contents) const
{
    // Desktop entries and their folder are readable by all (0644 in 0755), as the desktop expects.
    // A link standing at the entry's path is replaced, never written through.
    AppPaths::ensureFolder(m_path, AppPaths::readableByAll | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    AppPaths::writeFileAtomically(filePath(fileName), contents, AppPaths::readableByAll);
}

void AutostartFolder::remove(const QString &fileName) const
{
    const QString path = filePath(fileName);
    QFile file(path);
    if (!file.remove())
        throw Error(QStringLiteral("Could not remove %1: %2").arg(path, file.errorString()));
}

} // namespace velmorant
