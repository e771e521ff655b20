/*
 * Window values are kept in an ini file through a DefaultsDomain, beside an in-memory map of the
 * values whose write failed. Reads look in that map first, then in the file. A later successful
 * write of a key, or a remove, drops that key from the map.
 */
#include "ui/shell/SceneStateFile.h"

#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Log.h"

#include <QDir>
#include <QSettings>

namespace velmorant::ui {

QString SceneStateFile::defaultFilePath(bool interfaceTests)
{
    return QDir(AppPaths::configFolder())
        .filePath(interfaceTests ? QStringLiteral("scene-state.UITests.ini") : QStringLiteral("scene-state.ini"));
}

SceneStateFile::SceneStateFile(QString filePath)
    : m_filePath(std::move(filePath))
    , m_store(m_filePath)
{
}

QVariant SceneStateFile::value(const QString &key, const QVariant &fallback) const
{
    // An unsaved value wins over the file, which still holds the older value or none.
    if (m_unsaved.contains(key))
        return m_unsaved.value(key);
    // A path that is not a regular file (a pipe, say) is never opened.
    if (AppPaths::entryKind(m_filePath) != AppPaths::EntryKind::regularFile)
        return fallback;
    // A fresh QSettings is opened for each read, and the fallback is returned when the file lacks
    // the key.
    const QSettings settings(m_filePath, QSettings::IniFormat);
    return settings.value(key, fallback);
}

void SceneStateFile::setValue(const QString &key, const QVariant &value)
{
    if (write([&] { m_store.setValue(key, value); }))
        m_unsaved.remove(key);
    else
        m_unsaved.insert(key, value);
}

void SceneStateFile::remove(const QString &key)
{
    m_unsaved.remove(key);
    write([&] { m_store.remove(key); });
}

void SceneStateFile::clear()
{
    m_unsaved.clear();
    write([this] { m_store.clear(); });
}

// Only Error exceptions are turned into false here. Any other exception thrown by the change
// passes through to the caller.
bool SceneStateFile::write(const std::function<void()> &change)
{
    try {
        change();
        return true;
    } catch (const Error &error) {
        Log("SceneStateFile")
            .warning(QStringLiteral("Window state could not be saved: ") + error.localizedDescription());
        return false;
    }
}

} // namespace velmorant::ui
