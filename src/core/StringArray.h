#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace velmorant {

// Plain, case-sensitive membership: no trimming, no prefix match.
inline bool stringArrayContains(const QString &text, const QStringList &list)
{
    return list.contains(text, Qt::CaseSensitive);
}

inline bool stringArrayContains(const QString &text, const std::vector<QString> &list)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace velmorant
