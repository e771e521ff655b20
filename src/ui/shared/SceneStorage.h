#pragma once

#include <QString>

#include <optional>

namespace velmorant::ui {

// Values a window keeps with its scene and gets back when it is opened again
// ("VelmorantDashboardSelection", …). Keys are the window's own; the shell files them under the
// window's group in its scene-state file. Tests keep them in memory.
class SceneStorage
{
public:
    virtual ~SceneStorage() = default;

    // Absent when nothing was kept under the key.
    virtual std::optional<QString> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QString &value) = 0;

    // A flag kept as "true" or "false"; any other value, or none, reads as the key's default.
    bool boolValue(const QString &key, bool defaultValue) const
    {
        const std::optional<QString> stored = value(key);
        if (stored == QLatin1String("true"))
            return true;
        if (stored == QLatin1String("false"))
            return false;
        return defaultValue;
    }
    void setBoolValue(const QString &key, bool flag)
    {
        setValue(key, flag ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

} // namespace velmorant::ui
