#pragma once

#include "battery/BatteryStoredState.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmorant {

// The journal kept beside the battery-state file: what each save changed since the file was last
// rewritten, one compact JSON line a save, ISO-8601 dates as in the file.
//
// The first line names the journal's version, the state file it continues (by the SHA-256 of its
// bytes) and the active check and monitor it carries on. Each later line holds the active check
// whole when it changed, and the active monitor's changed fields: a value (null when cleared), or
// for a list what left its front ("drop"), which entries changed ("set", by index after the drop)
// and what was added ("add"). A save that starts, ends or moves a check or monitor to another
// phase, finishes a check or changes a report location rewrites the state file instead.
namespace BatteryStateJournal {

inline constexpr int version = 1;

// The SHA-256 of a state file's bytes, as hexadecimal text.
QByteArray digest(const QByteArray &stateBytes);

// The first line of a journal continuing the state file with the given digest, which holds `state`.
QByteArray header(const QByteArray &stateDigest, const BatteryStoredState &state);

// The line recording what changed from `written` to `next`: empty when nothing changed, absent when
// the change rewrites the state file.
std::optional<QByteArray> entry(const BatteryStoredState &written, const BatteryStoredState &next);

// Written just before the state file is replaced by bytes with this digest: a journal ending with it
// beside such a file has been folded into it already.
QByteArray closing(const QByteArray &stateDigest);

struct Replay
{
    enum class Outcome {
        replayed, // every whole entry applied
        folded, // already in the state file beside it
        unreadable, // to be kept aside; `state` holds the entries before the first that failed
    };
    Outcome outcome = Outcome::replayed;
    BatteryStoredState state;
    // The length of the journal's whole lines; anything after it was torn.
    qsizetype wholeBytes = 0;
    bool tornTail = false;
    // Why it is unreadable, without any of its content.
    QString reason;
};

// The state file's state with the journal applied. `stateBytes` are the bytes the state came from.
Replay replay(BatteryStoredState state, const QByteArray &stateBytes, const QByteArray &journal);

} // namespace BatteryStateJournal

} // namespace velmorant
