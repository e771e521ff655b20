#pragma once

#include "core/Date.h"

#include <QString>
#include <QTimeZone>

namespace velmorant {

// The relative phrase in en_GB with full unit names: the largest whole calendar unit between the
// two instants in the zone ("2 hours ago", "3 days ago", "in 1 week"). Qt has no such formatter.
QString relativeDateTimeText(Date date, Date now, const QTimeZone &zone);

} // namespace velmorant
