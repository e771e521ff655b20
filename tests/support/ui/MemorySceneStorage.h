#pragma once

#include "ui/shared/SceneStorage.h"

#include <QMap>

namespace velmorant::test {

// Scene storage in memory; outlives the windows of a test as the shell's file does.
class MemorySceneStorage : public ui::SceneStorage
{
public:
    std::optional<QString> value(const QString &key) const override
    {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found.value());
    }
    void setValue(const QString &key, const QString &value) override { values.insert(key, value); }

    QMap<QString, QString> values;
};

} // namespace velmorant::test
