#pragma once

#include "battery/BatteryStoredState.h"

#include <QByteArray>

namespace velmorant {

// The battery-state file's text, written straight from the records through their field tables:
// the same JSON as the records' coding with ISO-8601 dates, pretty printed with sorted keys,
// byte for byte as QJsonDocument would print it, without building a JSON tree first (the tree
// costs several times the write).
//
// The check history changes only when a check ends, so a writer may keep its text between calls.
struct CheckHistoryText
{
    bool valid = false;
    SharedVector<BatteryCheckRecord> checks;
    QByteArray text;
};
QByteArray batteryStateFileText(const BatteryStoredState &state, CheckHistoryText *reuse = nullptr);

} // namespace velmorant
