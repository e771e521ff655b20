#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QSettings;

namespace velmorant::ui {

// Values windows keep between runs ("main/VelmorantDashboardSelection", "main/geometry", …) in
// one ini file of the configuration folder (0600). Interface tests use a file of their own,
// cleared at start.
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
    bool write(const std::function<void(QSettings &)> &change);

    QString m_filePath;
    QVariantMap m_unsaved;
};

} // namespace velmorant::ui
