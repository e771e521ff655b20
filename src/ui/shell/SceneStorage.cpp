/*
 * Window values are kept in an ini file through QSettings, beside an in-memory map of the values
 * whose write failed. Each write opens QSettings, applies the change, syncs and checks the status.
 * On success the file is set to owner-only permissions. Reads prefer the map, then the file, then
 * the fallback.
 */
#include "ui/shell/SceneStorage.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace velmorant::ui {

QString SceneStorage::defaultFilePath(bool interfaceTests)
{
    return QDir(AppPaths::configFolder())
        .filePath(interfaceTests ? QStringLiteral("scene-state.UITests.ini") : QStringLiteral("scene-state.ini"));
}

SceneStorage::SceneStorage(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QVariant SceneStorage::value(const QString &key, const QVariant &fallback) const
{
    if (m_unsaved.contains(key))
        return m_unsaved.value(key);
    // A path that is not a regular file (a pipe, say) is never opened.
    if (AppPaths::entryKind(m_filePath) != AppPaths::EntryKind::regularFile)
        return fallback;
    const QSettings settings(m_filePath, QSettings::IniFormat);
    return settings.value(key, fallback);
}

void SceneStorage::setValue(const QString &key, const QVariant &value)
{
    if (write([&](QSettings &settings) { settings.setValue(key, value); }))
        m_unsaved.remove(key);
    else
        m_unsaved.insert(key, value);
}

void SceneStorage::remove(const QString &key)
{
    // The unsaved copy is dropped whatever the write's outcome. If the write fails, value then
    // returns what the file still holds.
    m_unsaved.remove(key);
    write([&](QSettings &settings) { settings.remove(key); });
}

void SceneStorage::clear()
{
    m_unsaved.clear();
    write([](QSettings &settings) { settings.clear(); });
}

bool SceneStorage::write(const std::function<void(QSettings &)> &change)
{
    const AppPaths::EntryKind kind = AppPaths::entryKind(m_filePath);
    // An entry of kind other (a pipe, say) is deleted before QSettings opens the path.
    if (kind == AppPaths::EntryKind::other)
        QFile::remove(m_filePath);
    {
        QSettings settings(m_filePath, QSettings::IniFormat);
        change(settings);
        settings.sync();
        // The status is read after sync, so a failure to write the file to disk shows up here.
        if (settings.status() == QSettings::NoError) {
            // Permissions are set after every successful write, so the file ends up owner-only
            // even when it was created with wider permissions.
            QFile::setPermissions(m_filePath, AppPaths::ownerOnly);
            return true;
        }
    }
    Log("SceneStorage").warning(QStringLiteral("Window state could not be saved"));
    return false;
}

} // namespace velmorant::ui
