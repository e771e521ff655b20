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
};

} // namespace velmorant::ui
