#include "ui/shell/SceneStateGroup.h"

#include "ui/shell/SceneStateFile.h"

#include <QVariant>

namespace velmorant::ui {

SceneStateGroup::SceneStateGroup(SceneStateFile &file, QString group)
    : m_file(file)
    , m_group(std::move(group))
{
}

std::optional<QString> SceneStateGroup::value(const QString &key) const
{
    // An edited file can hold a list ("a, b") under the key; a screen gets none rather than "".
    const QVariant stored = m_file.value(fileKey(key));
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

void SceneStateGroup::setValue(const QString &key, const QString &value)
{
    m_file.setValue(fileKey(key), value);
}

QString SceneStateGroup::fileKey(const QString &key) const
{
    return m_group + QLatin1Char('/') + key;
}

} // namespace velmorant::ui
