#pragma once

#include "platform/DefaultsDomain.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace velmorant::ui {

// Values windows keep between runs ("main/VelmorantDashboardSelection", "main/geometry", …) in
// one ini file of the configuration folder (0600). Interface tests use a file of their own,
// cleared at start. Written as the defaults domain writes its file: a file swapped in over the
// path (a link there is replaced, never written through), a pipe or abandoned lock beside it
// cleared first, so a write never waits on one.
class SceneStateFile
{
public:
    // "scene-state.ini" or, for interface tests, "scene-state.UITests.ini" in the config folder.
    static QString defaultFilePath(bool interfaceTests);

    explicit SceneStateFile(QString filePath);

    const QString &filePath() const { return m_filePath; }
    QVariant value(const QString &key, const QVariant &fallback = {}) const;
    // Written at once; a failure is logged and the value kept in memory for this run.
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    void clear();

private:
    bool write(const std::function<void()> &change);

    QString m_filePath;
    DefaultsDomain m_store;
    QVariantMap m_unsaved;
};

} // namespace velmorant::ui
