/*
 * Writes the settings record in the background, coalescing saves. save and removeStoredRecord put
 * a Pending into a shared slot under a mutex and post at most one job to the serial worker. When
 * the job runs it takes whatever is newest, so several saves made before it runs collapse to one
 * write. The jobs capture the shared queue and a copy of the store rather than the writer itself.
 * flushed depends on the worker running jobs in the order they were posted.
 */
#include "store/SettingsWriter.h"

#include "platform/Error.h"
#include "platform/Log.h"

#include <mutex>

namespace velmorant {

namespace {

const Log settingsWriterLog("Settings");

} // namespace

struct SettingsWriter::Queue
{
    std::mutex mutex;
    std::optional<Pending> newest;
};

SettingsWriter::SettingsWriter(AppSettingsStore store)
    : m_store(std::move(store))
    , m_queue(std::make_shared<Queue>())
{
}

SettingsWriter::~SettingsWriter() = default;

void SettingsWriter::save(const AppSettings &settings)
{
    enqueue({ settings });
}

void SettingsWriter::removeStoredRecord()
{
    enqueue({ std::nullopt });
}

void SettingsWriter::removeUnreadableCopies()
{
    m_worker.post([store = m_store] {
        const QString base = store.backupKey();
        const QString numbered = base + QLatin1Char('.');
        try {
            for (const QString &key : store.defaults().keys()) {
                bool isNumber = false;
                // Matches the backup key itself and keys of the form base + "." + integer.
                // "base.2" matches, but "base.x" does not, because toInt fails. The comma
                // expression parses first and then tests the flag.
                if (key == base || (key.startsWith(numbered) && (key.mid(numbered.size()).toInt(&isNumber), isNumber)))
                    store.defaults().remove(key);
            }
        } catch (const Error &error) {
            settingsWriterLog.error(
                QStringLiteral("Could not remove the kept unreadable settings: %1").arg(error.localizedDescription()));
        }
    });
}

void SettingsWriter::enqueue(Pending pending)
{
    bool jobQueued = false;
    {
        std::lock_guard lock(m_queue->mutex);
        // A filled slot means a job is posted but has not yet taken it; overwriting the slot makes
        // that job write this newer value instead.
        jobQueued = m_queue->newest.has_value();
        m_queue->newest = std::move(pending);
    }
    // A job already queued takes whatever is newest when it runs.
    if (jobQueued)
        return;
    m_worker.post([queue = m_queue, store = m_store] {
        std::optional<Pending> next;
        {
            std::lock_guard lock(queue->mutex);
            // Swapping empties the slot under the lock, so the next enqueue finds it empty and
            // posts a fresh job.
            next.swap(queue->newest);
        }
        if (!next)
            return;
        try {
            if (!next->record) {
                store.defaults().remove(store.key());
                return;
            }
            const std::optional<QByteArray> bytes = encodeSettings(*next->record);
            if (!bytes) {
                settingsWriterLog.warning(
                    QStringLiteral("The settings hold a number that cannot be written; the stored value is kept."));
                return;
            }
            store.defaults().setData(store.key(), *bytes);
        } catch (const Error &error) {
            settingsWriterLog.error(
                QStringLiteral("Could not save the settings: %1").arg(error.localizedDescription()));
        }
    });
}

QCoro::Task<void> SettingsWriter::flushed()
{
    // An empty job posted behind everything queued earlier; it completes only after those have
    // run.
    auto done = m_worker.run([] {});
    co_await std::move(done);
}

} // namespace velmorant
