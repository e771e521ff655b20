/*
 * Looks for a newer version in a JSON feed. check sends one bounded request over https, parses its
 * version and url, requires the url to be on the storefront and compares the versions. A user
 * check goes through runUserCheck, which sets the checking flag around the check and then emits
 * checkFinished. Automatic checks run in automaticLoop, which checks, announces a newer version
 * once through the notification center, and sleeps between rounds until cancelled. The automatic
 * setting lives in the defaults domain, and changing it starts or stops the loop only after start
 * has been called.
 */
#include "ui/shell/SoftwareUpdater.h"

#include "platform/Log.h"
#include "platform/NetworkError.h"
#include "ui/shell/LaunchRouting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace velmorant::ui {

namespace {

const Log &updaterLog()
{
    static const Log log("Updates");
    return log;
}

// This one text is shared by every feed that cannot be parsed and by a reply that is too large.
const QString malformedFeed = QStringLiteral("The update information could not be read.");

std::optional<std::vector<qint64>> versionParts(const QString &version)
{
    // The pattern allows one to eight dot-separated parts of up to nine digits each, so every part
    // fits a qint64. "1.2" passes, while "1.2-beta" and "1..2" do not.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    if (!pattern.match(version).hasMatch())
        return std::nullopt;
    std::vector<qint64> parts;
    for (const QString &part : version.split(QLatin1Char('.')))
        parts.push_back(part.toLongLong());
    return parts;
}

UpdateCheckResult failure(const QString &message)
{
    return { UpdateCheckResult::Kind::failed, {}, {}, message };
}

} // namespace

// Returns null when either side is not a valid version; otherwise -1, 0 or 1, comparing the parts
// as numbers.
std::optional<int> compareVersions(const QString &left, const QString &right)
{
    const auto a = versionParts(left);
    const auto b = versionParts(right);
    if (!a || !b)
        return std::nullopt;
    for (size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
        // A missing part counts as zero, so "1.2" equals "1.2.0". Because parts compare as
        // numbers, "1.10" is newer than "1.9".
        const qint64 x = i < a->size() ? (*a)[i] : 0;
        const qint64 y = i < b->size() ? (*b)[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

UpdateFeedEntry parseUpdateFeed(const QByteArray &bytes, const QUrl &storefront)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Anything but a JSON object throws, with the same message as a bad field.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error(malformedFeed.toStdString());
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue url = object.value(QLatin1String("url"));
    if (!version.isString() || !url.isString() || !versionParts(version.toString()))
        throw std::runtime_error(malformedFeed.toStdString());
    // StrictMode keeps malformed url text from being fixed up before the storefront check.
    const QUrl page(url.toString(), QUrl::StrictMode);
    if (!isStorefrontURL(page, storefront))
        throw std::runtime_error("The update information points to an unknown website.");
    return { version.toString(), page };
}

FeedSoftwareUpdater::FeedSoftwareUpdater(Config config, std::shared_ptr<HttpTransport> transport,
    std::shared_ptr<Clock> clock, DefaultsDomain defaults, std::shared_ptr<NotificationCenter> notificationCenter,
    QObject *parent)
    : SoftwareUpdater(parent)
    , m_config(std::move(config))
    , m_transport(std::move(transport))
    , m_clock(std::move(clock))
    , m_defaults(std::move(defaults))
    , m_notificationCenter(std::move(notificationCenter))
{
}

FeedSoftwareUpdater::~FeedSoftwareUpdater() = default;

bool FeedSoftwareUpdater::canCheckForUpdates() const
{
    // This is also false while a check runs, so checkForUpdates ignores a second request until the
    // first one ends.
    return !m_config.feedURL.isEmpty() && !m_checking;
}

void FeedSoftwareUpdater::setChecking(bool checking)
{
    m_checking = checking;
    Q_EMIT canCheckForUpdatesChanged();
}

void FeedSoftwareUpdater::checkForUpdates()
{
    if (!canCheckForUpdates())
        return;
    // The task is started but not awaited; its result reaches listeners through checkFinished.
    runUserCheck();
}

QCoro::Task<void> FeedSoftwareUpdater::runUserCheck()
{
    QPointer<FeedSoftwareUpdater> self(this);
    setChecking(true);
    auto checking = check();
    const UpdateCheckResult result = co_await std::move(checking);
    // If the updater is destroyed during the request, both the flag change and the signal are
    // skipped.
    if (!self)
        co_return;
    setChecking(false);
    Q_EMIT checkFinished(result);
}

QCoro::Task<UpdateCheckResult> FeedSoftwareUpdater::check()
{
    // The config values, transport and other members are copied to locals before the first
    // co_await, so after it suspends the coroutine touches no members.
    const QUrl feed = m_config.feedURL;
    if (feed.isEmpty())
        co_return failure(QStringLiteral("No update feed is configured for this build."));
    const bool secure = feed.scheme() == QLatin1String("https");
    // Plain http passes only when HttpTransport::isAllowedURL accepts the url. Any other scheme,
    // or a url without a host, is refused.
    const bool loopbackTest = feed.scheme() == QLatin1String("http") && HttpTransport::isAllowedURL(feed);
    if (!feed.isValid() || feed.host().isEmpty() || !(secure || loopbackTest)) {
        updaterLog().warning(QStringLiteral("Refused the update feed address: it is not https"));
        co_return failure(QStringLiteral("The update feed address is not secure."));
    }

    HttpRequest request;
    request.url = feed;
    request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    request.timeout = std::chrono::milliseconds(feedTimeoutMs);
    request.deadline = std::chrono::milliseconds(feedTimeoutMs);
    request.maxReplyBytes = maxFeedBytes;
    std::shared_ptr<HttpTransport> transport = m_transport;
    const QUrl storefront = m_config.storefront;
    const QString current = m_config.currentVersion;
    try {
        auto sending = transport->send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (response.status != 200)
            co_return failure(QStringLiteral("The update server answered with status %1.").arg(response.status));
        const UpdateFeedEntry entry = parseUpdateFeed(response.body, storefront);
        // A current version that does not parse gives no order, and the result is then upToDate.
        const std::optional<int> order = compareVersions(entry.version, current);
        if (order && *order > 0)
            co_return UpdateCheckResult { UpdateCheckResult::Kind::newer, entry.version, entry.url, {} };
        // A feed version that is equal or older also counts as up to date, and that feed version
        // is still reported.
        co_return UpdateCheckResult { UpdateCheckResult::Kind::upToDate, entry.version, {}, {} };
    } catch (const NetworkError &error) {
        updaterLog().warning(QStringLiteral("Update check failed: %1").arg(error.localizedDescription()));
        // A reply that is too large is reported as unreadable information rather than as an
        // unreachable server.
        if (error.code() == NetworkError::dataLengthExceedsMaximum)
            co_return failure(malformedFeed);
        co_return failure(QStringLiteral("The update server could not be reached."));
    } catch (const std::exception &error) {
        // Errors thrown by parseUpdateFeed land here, and their message becomes the failure text.
        co_return failure(QString::fromUtf8(error.what()));
    }
}

bool FeedSoftwareUpdater::automaticallyChecksForUpdates() const
{
    return m_defaults.value(automaticChecksKey).toBool();
}

void FeedSoftwareUpdater::setAutomaticallyChecksForUpdates(bool enabled)
{
    // A failed save is only logged; the loop below still follows the requested value for this run.
    try {
        m_defaults.setValue(automaticChecksKey, enabled);
    } catch (const std::exception &error) {
        updaterLog().warning(
            QStringLiteral("The update setting could not be saved: %1").arg(QString::fromUtf8(error.what())));
    }
    // Before start, only the stored value changes. start later reads it and begins the loop.
    if (!m_started)
        return;
    if (enabled && !m_config.feedURL.isEmpty())
        automaticLoop(m_automaticTask.start());
    else
        m_automaticTask.cancel();
}

void FeedSoftwareUpdater::start()
{
    m_started = true;
    // No loop runs without a feed url, even when automatic checks are on.
    if (automaticallyChecksForUpdates() && !m_config.feedURL.isEmpty())
        automaticLoop(m_automaticTask.start());
}

QCoro::Task<void> FeedSoftwareUpdater::automaticLoop(CancellationToken token)
{
    QPointer<FeedSoftwareUpdater> self(this);
    std::shared_ptr<Clock> clock = m_clock;
    try {
        // The first check runs at once; the interval is waited out only after each round.
        while (true) {
            auto checking = check();
            UpdateCheckResult result = co_await std::move(checking);
            // Cancellation is checked after every await, because cancel can come while a check, an
            // announcement or a sleep is running.
            if (!self || token.isCancelled())
                co_return;
            if (result.kind == UpdateCheckResult::Kind::newer) {
                auto announcing = announce(std::move(result));
                co_await std::move(announcing);
                if (!self || token.isCancelled())
                    co_return;
            }
            auto waiting = clock->sleep(automaticCheckInterval, token);
            co_await std::move(waiting);
            if (!self || token.isCancelled())
                co_return;
        }
    } catch (const CancelledError &) {
    }
}

QCoro::Task<void> FeedSoftwareUpdater::announce(UpdateCheckResult result)
{
    // No notification center means no announcing. A version already recorded in the defaults is
    // not announced again.
    if (!m_notificationCenter || m_defaults.value(lastAnnouncedVersionKey).toString() == result.version)
        co_return;
    try {
        // The version is recorded before the notification is added, so a failed add is not retried
        // for this version.
        m_defaults.setValue(lastAnnouncedVersionKey, result.version);
    } catch (const std::exception &) {
        co_return; // announcing without a record of it would repeat every day
    }
    NotificationRequest request;
    request.identifier = QStringLiteral("Velmorant.updateAvailable");
    request.content.title = QStringLiteral("Update available");
    request.content.body = QStringLiteral("Velmorant %1 is available.").arg(result.version);
    request.content.sound = NotificationSound::defaultSound;
    request.content.userInfo.insert(QStringLiteral("action_url"), result.url.toString(QUrl::FullyEncoded));
    request.trigger = TimeIntervalNotificationTrigger { 1, false };
    // The shared pointer is copied so the center stays alive across the await.
    std::shared_ptr<NotificationCenter> center = m_notificationCenter;
    try {
        auto adding = center->add(std::move(request));
        co_await std::move(adding);
    } catch (const std::exception &error) {
        updaterLog().warning(
            QStringLiteral("The update notification could not be scheduled: %1").arg(QString::fromUtf8(error.what())));
    }
}

} // namespace velmorant::ui
