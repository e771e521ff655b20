#include "store/AppStore.h"

#include "core/Uuid.h"

namespace velmorant {

namespace {

// Runs a store operation detached from its caller. The store is held weakly until the
// operation starts and strongly while it runs; an exception ends the task, logged.
QCoro::Task<void> runHoldingStore(std::weak_ptr<AppStore> weakStore,
    std::function<QCoro::Task<void>(std::shared_ptr<AppStore>)> operation)
{
    std::shared_ptr<AppStore> store = weakStore.lock();
    if (!store)
        co_return;
    try {
        QCoro::Task<void> running = operation(store);
        co_await std::move(running);
    } catch (const std::exception &error) {
        Log("AppStore").error(QStringLiteral("A store task ended with an error: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        Log("AppStore").error(QStringLiteral("A store task ended with an unknown error"));
    }
}

} // namespace

std::shared_ptr<AppStore> AppStore::create(Dependencies dependencies)
{
    return std::shared_ptr<AppStore>(new AppStore(std::move(dependencies)), [](AppStore *store) { store->deleteLater(); });
}

AppStore::AppStore(Dependencies dependencies)
    : m_clock(std::move(dependencies.clock))
    , m_timeZone(std::move(dependencies.timeZone))
    , m_settingsWriter(std::move(dependencies.settingsStore))
{
    m_settings = m_settingsWriter.store().load();
    m_registrationEmail = m_settings.lastKnownEmail;
    m_postCode = m_settings.lastPostCode;
}

AppStore::~AppStore() = default;

void AppStore::setSettings(AppSettings value)
{
    publish(m_settings, std::move(value), &AppStore::settingsChanged);
    m_settingsWriter.save(m_settings);
}

void AppStore::updateSettings(const std::function<void(AppSettings &)> &mutate)
{
    AppSettings changed = m_settings;
    mutate(changed);
    setSettings(std::move(changed));
}

void AppStore::setRegistrationEmail(QString value)
{
    publish(m_registrationEmail, std::move(value), &AppStore::registrationEmailChanged);
    updateSettings([this](AppSettings &settings) { settings.lastKnownEmail = m_registrationEmail; });
}

void AppStore::setPostCode(QString value)
{
    publish(m_postCode, std::move(value), &AppStore::postCodeChanged);
    updateSettings([this](AppSettings &settings) { settings.lastPostCode = m_postCode; });
}

void AppStore::recordDebugEvent(const QString &category, const QString &message)
{
    std::vector<DiagnosticEvent> events;
    events.reserve(std::min<std::size_t>(m_debugEvents.size() + 1, debugEventLimit));
    events.push_back({ Uuid::random(), m_clock->now(), category, message });
    for (const DiagnosticEvent &event : m_debugEvents) {
        if (events.size() == debugEventLimit)
            break;
        events.push_back(event);
    }
    setDebugEvents(std::move(events));
    m_log.info(category, message);
}

void AppStore::restartTask(
    TaskSlot &slot, std::function<QCoro::Task<void>(std::shared_ptr<AppStore>, CancellationToken)> operation)
{
    const CancellationToken token = slot.start();
    startDetached([operation = std::move(operation), token](std::shared_ptr<AppStore> store) {
        return operation(std::move(store), token);
    });
}

void AppStore::startDetached(std::function<QCoro::Task<void>(std::shared_ptr<AppStore>)> operation)
{
    runHoldingStore(weak_from_this(), std::move(operation));
}

} // namespace velmorant
