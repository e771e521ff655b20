#pragma once

#include "platform/DesktopEntry.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmorant {

// Names a running process as the desktop names its application: the Name of the .desktop file it
// was launched from or whose Exec runs its program, else its command name.
class ProcessApplicationNamer
{
public:
    explicit ProcessApplicationNamer(QString procRoot = QStringLiteral("/proc"),
        QStringList applicationFolders = DesktopEntry::applicationFolders());

    std::optional<QString> nameOfProcess(qint64 pid) const;

private:
    void buildIndex() const;

    QString m_procRoot;
    QStringList m_applicationFolders;
    // Built on first use: program file name and lower-case id stem to the entry's name.
    mutable bool m_indexed = false;
    mutable QHash<QString, QString> m_byProgram;
    mutable QHash<QString, QString> m_byId;
};

} // namespace velmorant
