#pragma once

#include "engagement/AnalyticsValue.h"

#include <QString>

namespace velmorant {

// 1 to 40 user-perceived characters, a letter (or combining mark) first, no reserved prefix,
// only letters, marks, numbers and "_".
bool isValidAnalyticsName(const QString &name);

// True when a key, lower-cased, contains a fragment that looks like personal data.
bool hasPersonalDataKey(const AnalyticsParameters &parameters);

} // namespace velmorant
