#pragma once

#include "ui/shared/SceneStorage.h"

#include <QString>

namespace velmorant::ui {

class SceneStateFile;

// One window's scene storage in the shell's scene-state file: its keys filed under its group
// ("main/VelmorantDashboardSelection").
class SceneStateGroup : public SceneStorage
{
public:
    // The file outlives this group.
    SceneStateGroup(SceneStateFile &file, QString group);

    // Absent as well when the file holds something other than a text under the key.
    std::optional<QString> value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;

private:
    QString fileKey(const QString &key) const;

    SceneStateFile &m_file;
    QString m_group;
};

} // namespace velmorant::ui
