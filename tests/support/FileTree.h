#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <utility>

namespace velmorant::test {

// A throw-away root folder filled with the given files, for readers that take a root folder.
class FileTree
{
public:
    FileTree(std::initializer_list<std::pair<const char *, QByteArray>> files = {})
    {
        for (const auto &[path, bytes] : files)
            write(QString::fromUtf8(path), bytes);
    }
    void write(const QString &path, const QByteArray &bytes) const
    {
        const QString full = m_folder.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // A link at path (its folders created) to target.
    bool link(const QString &path, const QString &target) const
    {
        const QString full = m_folder.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        return QFile::link(target, full);
    }
    QString root() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

} // namespace velmorant::test
