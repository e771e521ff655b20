#pragma once

#include "platform/SerialWorker.h"
#include "store/AppSettingsStore.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velmorant {

// Saves the settings record without making the caller encode it or wait for the disk. A save
// hands a copy of the record to one worker that encodes and writes in order and, when several
// saves wait, encodes and writes only the newest. A record that cannot be encoded is logged and
// not saved: the stored value stays the last one written. Each save replaces the whole stored
// value, so a crash leaves a whole earlier or later record.
class SettingsWriter
{
public:
    explicit SettingsWriter(AppSettingsStore store);
    ~SettingsWriter(); // the last queued save is written first

    const AppSettingsStore &store() const { return m_store; }

    void save(const AppSettings &settings);
    // Queued behind the saves before it.
    void removeStoredRecord();
    // Removes the copies of unreadable records the loader kept (the backup key and its numbered
    // followers); queued behind the saves before it.
    void removeUnreadableCopies();
    // Ends once everything queued before the call is on disk.
    QCoro::Task<void> flushed();

private:
    // An absent record removes the key.
    struct Pending
    {
        std::optional<AppSettings> record;
    };
    struct Queue;

    void enqueue(Pending pending);

    AppSettingsStore m_store;
    std::shared_ptr<Queue> m_queue;
    SerialWorker m_worker;
};

} // namespace velmorant
