#include "platform/AppPaths.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmorant::AppPaths {

static QString appFolder(QStandardPaths::StandardLocation location)
{
    return ensureFolder(QStandardPaths::writableLocation(location) + QLatin1Char('/') + QLatin1String(bundleIdentifier));
}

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
        if (!QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && !QFileInfo(folder).isDir())
            throw Error(QStringLiteral("Could not create the folder %1.").arg(folder));
    }
    if (!QFileInfo(absolute).isDir())
        throw Error(QStringLiteral("%1 is not a folder.").arg(absolute));
    return absolute;
}

bool isInside(const QString &path, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    QFileInfo info(path);
    // A file that does not exist yet is judged by its folder.
    const QString resolved = info.exists() ? info.canonicalFilePath()
                                           : QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
    return resolved.startsWith(root + QLatin1Char('/'));
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Could not open %1 for writing: %2").arg(path, file.errorString()));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
}

QByteArray readFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        throw Error(QStringLiteral("%1 is larger than %2 bytes.").arg(path).arg(maxBytes));
    return bytes;
}

} // namespace velmorant::AppPaths
