#pragma once

#include "core/Clock.h"
#include "platform/CancellationToken.h"
#include "platform/DefaultsDomain.h"
#include "platform/HttpTransport.h"
#include "platform/NotificationCenter.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

namespace velmorant::ui {

// The outcome of one update check.
struct UpdateCheckResult
{
    enum class Kind { newer, upToDate, failed };
    Kind kind = Kind::failed;
    QString version; // the feed's version (newer, upToDate)
    QUrl url; // the download page (newer)
    QString message; // failed

    bool operator==(const UpdateCheckResult &) const = default;
};

// What the update feed offers: {"version": "1.2.0", "url": "https://<storefront>/…"}.
struct UpdateFeedEntry
{
    QString version;
    QUrl url;
};

// Throws std::runtime_error with a user-facing text for anything but a JSON object with a dotted
// numeric version and an https address on the storefront's host.
UpdateFeedEntry parseUpdateFeed(const QByteArray &bytes, const QUrl &storefront);
// Dotted numeric versions ("1.10" > "1.9", "1.0" == "1"); none when either is not one.
std::optional<int> compareVersions(const QString &left, const QString &right);

// Checks for a newer release and tells the user; nothing is downloaded or run (updates come
// through the system's package manager).
class SoftwareUpdater : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether this build has an update feed at all.
    virtual bool isConfigured() const = 0;
    // Whether a check may start now: a feed is configured and no check is running.
    virtual bool canCheckForUpdates() const = 0;
    // A user-started check; its result is reported through checkFinished.
    virtual void checkForUpdates() = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged();
    // The result of a user-started check.
    void checkFinished(const velmorant::ui::UpdateCheckResult &result);
};

// The updater over an https feed. The switch is kept in a defaults domain (default off); while
// on, a check runs at start and then every 24 hours on the continuous clock, and each new version
// is announced once, by a notification whose "action_url" is the download page.
class FeedSoftwareUpdater : public SoftwareUpdater
{
    Q_OBJECT
public:
    static constexpr QStringView automaticChecksKey = u"Velmorant.AutomaticallyChecksForUpdates";
    static constexpr QStringView lastAnnouncedVersionKey = u"Velmorant.LastAnnouncedUpdateVersion";
    static constexpr qint64 maxFeedBytes = 64 * 1024;
    static constexpr int feedTimeoutMs = 15000;
    static constexpr double automaticCheckInterval = 24 * 60 * 60;

    struct Config
    {
        QUrl feedURL; // empty: no checks at all
        QString currentVersion;
        QUrl storefront;
    };

    FeedSoftwareUpdater(Config config, std::shared_ptr<HttpTransport> transport, std::shared_ptr<Clock> clock,
        DefaultsDomain defaults, std::shared_ptr<NotificationCenter> notificationCenter, QObject *parent = nullptr);
    ~FeedSoftwareUpdater() override;

    bool isConfigured() const override { return !m_config.feedURL.isEmpty(); }
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool enabled) override;

    // Starts the scheduled checks when the switch is on (never under interface tests).
    void start();
    // One check of the feed.
    QCoro::Task<UpdateCheckResult> check();

private:
    QCoro::Task<void> runUserCheck();
    QCoro::Task<void> automaticLoop(CancellationToken token);
    QCoro::Task<void> announce(UpdateCheckResult result);
    void setChecking(bool checking);

    Config m_config;
    std::shared_ptr<HttpTransport> m_transport;
    std::shared_ptr<Clock> m_clock;
    DefaultsDomain m_defaults;
    std::shared_ptr<NotificationCenter> m_notificationCenter;
    bool m_checking = false;
    bool m_started = false;
    TaskSlot m_automaticTask;
};

} // namespace velmorant::ui
