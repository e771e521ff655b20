#include "ui/shell/SceneStateFile.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace velmorant::ui {

QString SceneStateFile::defaultFilePath(bool interfaceTests)
{
    return QDir(AppPaths::configFolder())
        .filePath(interfaceTests ? QStringLiteral("scene-state.UITests.ini") : QStringLiteral("scene-state.ini"));
}

SceneStateFile::SceneStateFile(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QVariant SceneStateFile::value(const QString &key, const QVariant &fallback) const
{
    if (m_unsaved.contains(key))
        return m_unsaved.value(key);
    // A path that is not a regular file (a pipe, say) is never opened.
    if (AppPaths::entryKind(m_filePath) != AppPaths::EntryKind::regularFile)
        return fallback;
    const QSettings settings(m_filePath, QSettings::IniFormat);
    return settings.value(key, fallback);
}

void SceneStateFile::setValue(const QString &key, const QVariant &value)
{
    if (write([&](QSettings &settings) { settings.setValue(key, value); }))
        m_unsaved.remove(key);
    else
        m_unsaved.insert(key, value);
}

void SceneStateFile::remove(const QString &key)
{
    m_unsaved.remove(key);
    write([&](QSettings &settings) { settings.remove(key); });
}

void SceneStateFile::clear()
{
    m_unsaved.clear();
    write([](QSettings &settings) { settings.clear(); });
}

bool SceneStateFile::write(const std::function<void(QSettings &)> &change)
{
    const AppPaths::EntryKind kind = AppPaths::entryKind(m_filePath);
    if (kind == AppPaths::EntryKind::other)
        QFile::remove(m_filePath);
    {
        QSettings settings(m_filePath, QSettings::IniFormat);
        change(settings);
        settings.sync();
        if (settings.status() == QSettings::NoError) {
            QFile::setPermissions(m_filePath, AppPaths::ownerOnly);
            return true;
        }
    }
    Log("SceneStateFile").warning(QStringLiteral("Window state could not be saved"));
    return false;
}

} // namespace velmorant::ui
