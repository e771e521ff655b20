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
// written on one worker thread, one operation at a time. A save of the bytes this repository last
// wrote leaves the file alone. A history that cannot be read is moved aside to
// "battery-state-v1.json.unreadable" (".2", ".3", … for later ones) and loads empty.
class BatterySessionRepository : public BatterySessionPersisting
{
public:
    // $XDG_DATA_HOME/com.pennavorthltd.Velmorant/Battery. Nothing is created.
    static QString defaultDirectory();

    // `clock` stamps reports of sessions that have no completion time; `zone` is the zone of the stamp.
    BatterySessionRepository(
        QString directory, std::shared_ptr<Clock> clock, QTimeZone zone = QTimeZone::systemTimeZone());
    ~BatterySessionRepository() override;

    QUrl stateURL() const { return QUrl::fromLocalFile(m_statePath); }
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
    QString m_statePath;
    QString m_reportsPath;
    std::shared_ptr<Clock> m_clock;
    QTimeZone m_zone;
    // Touched only by jobs on the worker, which run one at a time.
    std::shared_ptr<CheckHistoryText> m_historyText;
    // The bytes of this repository's last successful save; an equal save skips the write.
    std::shared_ptr<std::optional<QByteArray>> m_lastWritten;
    std::unique_ptr<SerialWorker> m_worker;
};

} // namespace velmorant
