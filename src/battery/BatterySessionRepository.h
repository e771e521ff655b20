#pragma once

#include "battery/BatterySessionPersisting.h"
#include "battery/BatteryStateFile.h"
#include "core/Clock.h"
#include "platform/SerialWorker.h"

#include <QTimeZone>

#include <memory>

namespace velmorant {

// The battery history in "battery-state-v1.json" (pretty printed, sorted keys, ISO-8601 dates,
// replaced atomically) and monitor reports in "Reports", both in one folder. Files are read and
// written on one worker thread, one operation at a time.
//
// A save that only carries on the active check or monitor (a new sample, new events, a changed
// tally) appends what changed to the journal "battery-state-v1.journal" beside the file (see
// BatteryStateJournal) and makes it durable. The file itself is rewritten, and the journal
// removed, when a check or monitor begins, ends or changes phase, a check finishes, a report
// location changes, the journal passes journalLimitBytes, and when the repository is destroyed.
// Loading reads the file, then replays the journal; a torn last entry is ignored. A save of the
// state last saved writes nothing.
//
// A history that cannot be read is moved aside to "battery-state-v1.json.unreadable" (".2", ".3",
// … for later ones) and loads empty; a journal that cannot be read, is of a newer version or does
// not continue the file beside it is moved aside the same way.
class BatterySessionRepository : public BatterySessionPersisting
{
public:
    // $XDG_DATA_HOME/com.pennavorthltd.Velmorant/Battery. Nothing is created.
    static QString defaultDirectory();

    // `clock` stamps reports of sessions that have no completion time; `zone` is the zone of the stamp.
    BatterySessionRepository(
        QString directory, std::shared_ptr<Clock> clock, QTimeZone zone = QTimeZone::systemTimeZone());
    ~BatterySessionRepository() override;

    // Past this size the next save rewrites the file instead of appending: about 900 cycles of the
    // heaviest monitor, over which its rewrite (about 350 KB) adds some 390 bytes a cycle to the
    // 200 appended. Replaying this much at launch takes about as long as reading that history.
    static constexpr qint64 journalLimitBytes = 256 * 1024;

    QUrl stateURL() const { return QUrl::fromLocalFile(m_statePath); }
    QUrl journalURL() const { return QUrl::fromLocalFile(m_journalPath); }
    QUrl reportsDirectory() const { return QUrl::fromLocalFile(m_reportsPath); }

    QCoro::Task<BatteryStoredState> load() override;
    QCoro::Task<void> save(BatteryStoredState state) override;
    QCoro::Task<QUrl> exportReport(BatteryMonitorSession session, DeviceProfile profile) override;

    // The state file's bytes for a state.
    static QByteArray encodeState(const BatteryStoredState &state);
    // The current layout at version 2, or a file without a version in the earlier layout,
    // migrated. Throws DecodingError for anything else, newer versions included.
    static BatteryStoredState decodeState(const QByteArray &bytes);
    // "Velmorant-Battery-Report-2026-03-01-0930.txt", with "-Incomplete" unless the session is complete.
    static QString reportFileName(const BatteryMonitorSession &session, Date now, const QTimeZone &zone);
    // Whether a stored report location may be used: a regular file in reportsFolder named like a report.
    static bool isReportLocation(const QUrl &location, const QString &reportsFolder);

private:
    struct Files;

    QString m_statePath;
    QString m_journalPath;
    QString m_reportsPath;
    std::shared_ptr<Clock> m_clock;
    QTimeZone m_zone;
    // Touched only by jobs on the worker, which run one at a time.
    std::shared_ptr<Files> m_files;
    std::unique_ptr<SerialWorker> m_worker;
};

} // namespace velmorant
