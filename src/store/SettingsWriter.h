#pragma once

#include "platform/SerialWorker.h"
#include "store/AppSettingsStore.h"

#include <QByteArray>
#include <QCoroTask>

#include <memory>
#include <optional>

namespace velmorant {

// Saves the settings record without making the caller wait for the disk. The record is
// encoded by the caller's thread (a record that cannot be encoded is not saved); the bytes go
// to one worker that writes in order and, when several saves wait, writes only the newest.
// Each save replaces the whole stored value, so a crash leaves a whole earlier or later record.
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
    // Absent bytes remove the key.
    struct Pending
    {
        std::optional<QByteArray> bytes;
    };
    struct Queue;

    void enqueue(Pending pending);

    AppSettingsStore m_store;
    std::shared_ptr<Queue> m_queue;
    SerialWorker m_worker;
};

} // namespace velmorant
