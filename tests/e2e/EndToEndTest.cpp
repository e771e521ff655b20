// The real application driven as an owner would, through its accessibility tree, on a virtual
// display with a private session bus and loopback stand-ins of every service it talks to.
#include "platform/DefaultsDomain.h"
#include "store/LaunchPlan.h"
#include "support/Await.h"
#include "support/FakeCatalogueService.h"
#include "support/FakeServiceAPI.h"
#include "support/PrivateBus.h"
#include "support/UnlockedKeyring.h"
#include "support/ui/LoopbackPage.h"
#include "support/ui/QtWarnings.h"
#include "support/ui/Screenshot.h"
#include "support/ui/VirtualDisplay.h"

#include "BuildConfig.h"

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace end_to_end_test {

using namespace velmorant;
using namespace velmorant::test;

namespace {

const QString python = QStringLiteral("/usr/bin/python3");
const QString email = QStringLiteral("Owner+Mac@Example.com");
const QString serialNumber = QStringLiteral("UITESTSELL"); // the interface tests' computer
const QString adminPath = QStringLiteral("/v1/admin-panel-access");
constexpr int runDeadlineMs = 540'000;

bool pythonHasAccessibility()
{
    QProcess probe;
    probe.start(python, { QStringLiteral("-c"), QStringLiteral("import pyatspi") });
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// The live-chat page, on loopback.
class ChatPage : public LoopbackPage
{
public:
    ChatPage()
        : LoopbackPage("<!DOCTYPE html><html><head><title>Velmorant chat</title></head>"
                       "<body><h1>Chat with Pennavorth</h1><p>An adviser will be with you shortly.</p></body></html>")
    {
    }
};

// The application's Qt warnings but late answers about its keys. Qt's accessibility bridge asks the
// registry about every key the application receives and waits at most 100 ms for the answer, a
// constant of Qt's. The driver types a character at a time, so the registry is free to answer at once,
// but on a machine loaded far beyond the busy loops this run is meant to bear it is not always given a
// processor within that time. Qt then warns and delivers the key all the same, and warns again when
// the late answer finds no key waiting; the driver sees every character arrive. Those two warnings
// alone are left out.
QStringList withoutLateKeyAnswers(QStringList warnings)
{
    warnings.removeIf([](const QString &warning) {
        return (warning.startsWith(QLatin1String("warning default: QSpiApplication::keyEventError"))
                   && warning.contains(QLatin1String("org.freedesktop.DBus.Error.NoReply")))
            || warning
            == QLatin1String(
                "warning default: QSpiApplication::notifyKeyboardListenerCallback with no queued key called");
    });
    return warnings;
}

// Whether a request carries the e-mail address anywhere: target or body, as typed or encoded.
bool carriesEmail(const FakeServiceAPI::Request &request)
{
    const QByteArray raw = email.toUtf8();
    const QByteArray encoded = QUrl::toPercentEncoding(email);
    return request.target.contains(raw) || request.target.contains(encoded) || request.body.contains(raw)
        || request.body.contains(encoded);
}

class EndToEndRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.isRunning() || display.name().isEmpty())
            GTEST_SKIP() << "no dbus-daemon or Xvfb";
        if (!pythonHasAccessibility())
            GTEST_SKIP() << "python3-pyatspi is not installed";
        if (keyring.skipReason())
            GTEST_SKIP() << keyring.skipReason();
        // Stand-ins for the run's length, else the bus would start the machine's own server.
        const QStringList lifetime { QStringLiteral("--lifetime"), QStringLiteral("900") };
        notifications = bus.startService(QStringLiteral(VELMORANT_TEST_FIXTURES "/dbus/notification_server.py"),
            QStringLiteral("org.freedesktop.Notifications"), lifetime);
        ASSERT_TRUE(notifications);
        ASSERT_TRUE(bus.startService(QStringLiteral(VELMORANT_TEST_FIXTURES "/smoke/status_notifier_watcher.py"),
            QStringLiteral("org.kde.StatusNotifierWatcher"), lifetime));
        prepareServices();
        prepareHome();
        // As a desktop session does: services the bus starts (the accessibility bus and its
        // registry, which turns the driver's clicks and keys into X events) see this display.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusConnection connection = bus.connect(QStringLiteral("e2e-environment"));
        const QDBusMessage updated
            = connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                  QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                                  QStringLiteral("UpdateActivationEnvironment"))
                << QVariant::fromValue(activationEnvironment()));
        ASSERT_NE(updated.type(), QDBusMessage::ErrorMessage) << updated.errorMessage().toStdString();
    }

    void TearDown() override
    {
        for (QProcess *process : { &driver, &app }) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
        writeRequestLog();
    }

    // The order: no service plan, the warranty ending six weeks after today, on this computer.
    void prepareServices()
    {
        QJsonObject device = api.orderLookupReply.value(u"device").toObject();
        device.remove(QStringLiteral("servicePlan"));
        device[QStringLiteral("serialNumber")] = serialNumber;
        device[QStringLiteral("warrantyExpiry")] = QDate::currentDate().addDays(42).toString(Qt::ISODate);
        api.orderLookupReply[QStringLiteral("device")] = device;
        QJsonObject order = api.orderLookupReply.value(u"order").toObject();
        QJsonArray items = order.value(u"items").toArray();
        QJsonObject item = items.at(0).toObject();
        item[QStringLiteral("serialNumber")] = serialNumber;
        items[0] = item;
        order[QStringLiteral("items")] = items;
        api.orderLookupReply[QStringLiteral("order")] = order;

        // Admin access only for a request signed by the enrolled installation.
        api.route("GET", adminPath, [this](FakeServiceAPI::Request &request) {
            request.installationID = api.verifySignedRequest(request);
            const bool allowed = request.installationID && *request.installationID == QLatin1String("inst-1");
            return FakeServiceAPI::Reply { 200,
                QJsonDocument(QJsonObject { { "adminPanelAllowed", allowed } }).toJson(QJsonDocument::Compact), {} };
        });
    }

    void prepareHome()
    {
        for (const char *folder : { "runtime", "config", "data", "cache", "state", "bin" }) {
            ASSERT_TRUE(QDir(home.path()).mkpath(QString::fromLatin1(folder)));
            QFile::setPermissions(
                home.filePath(QString::fromLatin1(folder)), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Records each address it is given and opens nothing.
        QFile opener(home.filePath(QStringLiteral("bin/xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + home.filePath(QStringLiteral("opened.txt")).toUtf8() + "\"\n");
        opener.close();
        QFile::setPermissions(opener.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
        environment.insert(
            QStringLiteral("PATH"), home.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), qtMessagePattern());
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        environment.remove(LaunchPlan::testRunnerVariable.toString());
        // Under AddressSanitizer: the chat page's GL driver (Mesa, loaded by Chromium) is unloaded as
        // the application quits, before the leak check runs, so what Chromium keeps of it cannot be
        // told from a leak of ours. The smoke runs check the application's leaks in every section.
        if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        // Chromium refuses to start as root with its sandbox; the application never turns it off itself.
        if (geteuid() == 0)
            environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        environment.insert(
            QStringLiteral("VELMORANT_TEST_SYSTEM_ROOT"), QStringLiteral(VELMORANT_TEST_FIXTURES "/device/intel-mac"));
        environment.insert(QStringLiteral("VELMORANT_TEST_API_BASE_URL"), api.baseURL().toString());
        environment.insert(
            QStringLiteral("VELMORANT_TEST_CATALOGUE_EMULATOR"), QStringLiteral("127.0.0.1:%1").arg(catalogue.port()));
        environment.insert(QStringLiteral("VELMORANT_TEST_LIVE_CHAT_URL"), chat.url().toString());
        environment.insert(QStringLiteral("VELMORANT_TEST_DEVICE_PROFILE"), QStringLiteral("ui-test"));
    }

    // What services the bus starts see: this display and the private folders.
    QMap<QString, QString> activationEnvironment() const
    {
        QMap<QString, QString> variables;
        for (const char *name : { "DISPLAY", "HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                 "XDG_CACHE_HOME", "XDG_STATE_HOME", "PATH" })
            variables.insert(QString::fromLatin1(name), environment.value(QString::fromLatin1(name)));
        return variables;
    }

    // The application's windows: the one with this role, or the whole screen for "screen".
    void photograph(const QString &name, const QByteArray &role)
    {
        const auto take = [&] {
            if (role == "screen")
                return display.capture();
            const xcb_window_t window = display.windowWithRole(role);
            return window == XCB_WINDOW_NONE ? QImage() : display.capture(window);
        };
        // Mapped is not yet painted: the picture is taken once two in a row agree.
        QImage previous = take();
        QImage current;
        processEventsUntil(
            [&] {
                processEventsUntil([] { return false; }, 100);
                current = take();
                const bool settled = !current.isNull() && current == previous;
                previous = current;
                return settled;
            },
            3000);
        EXPECT_FALSE(current.isNull()) << "no window of role " << role.toStdString() << " for " << name.toStdString();
        saveScreenshot(current, QStringLiteral("e2e-") + name);
    }

    // The stand-in's notifications so far, as it printed them.
    std::vector<QJsonObject> &shownNotifications()
    {
        m_notifyBuffer += notifications->readAllStandardOutput();
        qsizetype end;
        while ((end = m_notifyBuffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_notifyBuffer.left(end);
            m_notifyBuffer.remove(0, end + 1);
            if (line.startsWith("NOTIFY "))
                m_notifications.push_back(QJsonDocument::fromJson(line.mid(7)).object());
        }
        return m_notifications;
    }

    QString trayCall(const QString &method, const QVariantList &arguments = {})
    {
        QDBusConnection connection = bus.connect(QStringLiteral("e2e-tray"));
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
            QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.velmorant.Test"), connection);
        const QDBusMessage reply = watcher.callWithArgumentList(QDBus::Block, method, arguments);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return QStringLiteral("ERR ") + reply.errorMessage();
        if (!reply.arguments().isEmpty() && reply.arguments().constFirst().typeId() == QMetaType::Bool
            && !reply.arguments().constFirst().toBool())
            return QStringLiteral("ERR no such entry");
        return QStringLiteral("OK");
    }

    // One request of the driver, answered with one line.
    QString answer(const QString &line)
    {
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("SHOT")) {
            photograph(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1, 1).toLatin1());
            return QStringLiteral("OK");
        }
        if (verb == QLatin1String("TRAY-ACTIVATE")) {
            const bool registered = processEventsUntil([&] {
                QDBusConnection connection = bus.connect(QStringLiteral("e2e-tray"));
                QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                    QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("org.velmorant.Test"), connection);
                const QDBusReply<int> count = watcher.call(QStringLiteral("ItemCount"));
                return count.isValid() && count.value() > 0;
            });
            if (!registered)
                return QStringLiteral("ERR no tray item");
            const QString activated = trayCall(QStringLiteral("ActivateLastItem"));
            if (activated != QLatin1String("OK"))
                return activated;
            return processEventsUntil([&] { return display.hasWindowWithRole("menu-bar-extra"); })
                ? QStringLiteral("OK")
                : QStringLiteral("ERR no panel on the display");
        }
        if (verb == QLatin1String("TRAY-MENU"))
            return trayCall(QStringLiteral("ClickLastItemMenuEntry"), { rest });
        if (verb == QLatin1String("NOTIFIED")) {
            // A notification whose summary or body holds the text.
            const auto found = [&] {
                for (const QJsonObject &shown : shownNotifications()) {
                    if (shown.value(u"summary").toString().contains(rest)
                        || shown.value(u"body").toString().contains(rest))
                        return true;
                }
                return false;
            };
            if (processEventsUntil(found, 20000))
                return QStringLiteral("OK");
            QStringList seen;
            for (const QJsonObject &shown : shownNotifications())
                seen << shown.value(u"summary").toString() + QStringLiteral(": ") + shown.value(u"body").toString();
            return QStringLiteral("ERR not shown; shown: ") + seen.join(QStringLiteral(" | "));
        }
        if (verb == QLatin1String("CLOSE")) {
            const xcb_window_t window = display.windowWithRole(rest.toLatin1());
            if (window == XCB_WINDOW_NONE)
                return QStringLiteral("ERR no such window");
            display.close(window);
            return processEventsUntil([&] { return !display.hasWindowWithRole(rest.toLatin1()); })
                ? QStringLiteral("OK")
                : QStringLiteral("ERR still open");
        }
        if (verb == QLatin1String("SAVED")) {
            // Written by the application's settings writer a moment after the change.
            const QString field = rest.section(QLatin1Char(' '), 0, 0);
            const QJsonValue wanted
                = QJsonDocument::fromJson("[" + rest.section(QLatin1Char(' '), 1).toUtf8() + "]").array().at(0);
            const QDateTime asked = QDateTime::currentDateTime();
            QJsonValue saved;
            if (processEventsUntil([&] { return sameJson(saved = savedSetting(field), wanted); }, 20000))
                return QStringLiteral("OK");
            return QStringLiteral("ERR saved %1 is %2; %3")
                .arg(field, compactJson(saved), settingsFileNow(field, asked));
        }
        if (verb == QLatin1String("CHAT-SERVED"))
            return processEventsUntil([&] { return chat.requests > 0; }, 30000) ? QStringLiteral("OK")
                                                                                : QStringLiteral("ERR not asked for");
        return QStringLiteral("ERR unknown request");
    }

    // Runs the driver until it ends, answering its requests; false when the run's time is up.
    bool drive(QElapsedTimer &clock)
    {
        QByteArray buffer;
        return processEventsUntil(
            [&] {
                buffer += driver.readAllStandardOutput();
                qsizetype end;
                while ((end = buffer.indexOf('\n')) >= 0) {
                    const QString line = QString::fromUtf8(buffer.left(end));
                    buffer.remove(0, end + 1);
                    const QString reply = answer(line);
                    std::cerr << "[e2e " << clock.elapsed() / 1000 << " s] " << line.toStdString() << " -> "
                              << reply.toStdString() << std::endl;
                    driver.write(reply.toUtf8() + '\n');
                }
                return driver.state() == QProcess::NotRunning;
            },
            runDeadlineMs);
    }

    QString settingsFile() const
    {
        return home.filePath(QStringLiteral("config/com.pennavorthltd.Velmorant/defaults.ini"));
    }

    // A field of the settings record in a settings file; undefined while unsaved.
    static QJsonValue recordField(const QString &file, const QString &field)
    {
        const std::optional<QByteArray> record = DefaultsDomain(file).data(u"Velmorant.AppSettings");
        return record ? QJsonDocument::fromJson(*record).object().value(field) : QJsonValue(QJsonValue::Undefined);
    }

    QJsonValue savedSetting(const QString &field) const { return recordField(settingsFile(), field); }

    // For a failed check: when the file was last written and the field as a copy of it reads, which
    // no reading of this process has cached, so a late write can be told from a stale reading.
    QString settingsFileNow(const QString &field, const QDateTime &asked) const
    {
        const QString copy = home.filePath(QStringLiteral("defaults-now.ini"));
        QFile::remove(copy);
        if (!QFile::copy(settingsFile(), copy))
            return QStringLiteral("the file could not be copied");
        return QStringLiteral("the file was last written %1 ms after the check began and now reads %2")
            .arg(asked.msecsTo(QFileInfo(settingsFile()).lastModified()))
            .arg(compactJson(recordField(copy, field)));
    }

    static QString compactJson(const QJsonValue &value)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact));
    }

    // Equal values; arrays (the record's sets) in any order.
    static bool sameJson(const QJsonValue &saved, const QJsonValue &wanted)
    {
        if (!saved.isArray() || !wanted.isArray())
            return saved == wanted;
        QStringList savedItems;
        QStringList wantedItems;
        for (const QJsonValue &item : saved.toArray())
            savedItems << compactJson(item);
        for (const QJsonValue &item : wanted.toArray())
            wantedItems << compactJson(item);
        savedItems.sort();
        wantedItems.sort();
        return savedItems == wantedItems;
    }

    void writeRequestLog()
    {
        QDir().mkpath(screenshotFolder());
        QFile log(screenshotFolder() + QStringLiteral("/e2e-requests.txt"));
        if (!log.open(QIODevice::WriteOnly))
            return;
        for (const FakeServiceAPI::Request &request : api.requests())
            log.write(request.method + ' ' + request.target + (request.installationID ? " signed " : " unsigned ")
                + request.installationID.value_or(QString()).toUtf8() + '\n' + request.body + "\n\n");
        std::cerr << "e2e: screenshots and the request log are in " << screenshotFolder().toStdString() << std::endl;
    }

    static QString screenshotFolder()
    {
        return qEnvironmentVariable("VELMORANT_SCREENSHOT_DIR", QStringLiteral(VELMORANT_SCREENSHOT_DIR));
    }

    QStringList opened() const
    {
        QFile file(home.filePath(QStringLiteral("opened.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Starts the application and a Python driver script with these arguments, answers the driver
    // until it ends and waits for the application to quit, as the driver makes it.
    void runDriver(const QString &script, const QStringList &arguments)
    {
        QElapsedTimer clock;
        clock.start();
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        app.start(QStringLiteral(VELMORANT_APP), {});
        ASSERT_TRUE(app.waitForStarted(5000));

        QProcessEnvironment driverEnvironment = environment;
        driverEnvironment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        driver.setProcessEnvironment(driverEnvironment);
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(python, QStringList { script } + arguments);
        ASSERT_TRUE(driver.waitForStarted(5000));
        ASSERT_TRUE(drive(clock)) << "the run did not end in time";
        EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(driver.exitCode(), 0) << "the driver failed (its reason is above)";
        std::cerr << "e2e: the run took " << clock.elapsed() / 1000 << " s" << std::endl;
        if (driver.exitStatus() != QProcess::NormalExit || driver.exitCode() != 0) {
            // The application's log, for the reason: it will not quit by itself now.
            app.terminate();
            processEventsUntil([&] { return app.state() == QProcess::NotRunning; }, 20000);
            FAIL() << "the application's log:\n" << app.readAllStandardError().toStdString();
        }

        // The application quit through its menu, cleanly: a crash shows here as a signal.
        // Generous: a loaded machine has taken over 20 s to end the application and its web engine.
        ASSERT_TRUE(processEventsUntil([&] { return app.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "ended by signal " << app.exitCode();
        EXPECT_EQ(app.exitCode(), 0);
        const QByteArray standardError = app.readAllStandardError();
        EXPECT_EQ(withoutLateKeyAnswers(qtWarnings(standardError)), QStringList()) << standardError.toStdString();
    }

    PrivateBus bus;
    VirtualDisplay display;
    UnlockedKeyring keyring { bus };
    QProcess *notifications = nullptr;
    QTemporaryDir home;
    QProcessEnvironment environment;
    FakeServiceAPI api;
    FakeCatalogueService catalogue { QStringLiteral(VELMORANT_TEST_FIXTURES "/tradein/quote-road-catalogue.json"),
        QString::fromUtf8(BuildConfig::catalogueProject) };
    ChatPage chat;
    QProcess app;
    QProcess driver;

private:
    QByteArray m_notifyBuffer;
    std::vector<QJsonObject> m_notifications;
};

TEST_F(EndToEndRun, BothRoadsThroughEveryScreen)
{
    // Beside the screenshots: how long each of the driver's actions took the application to answer.
    QDir().mkpath(screenshotFolder());
    runDriver(QStringLiteral(VELMORANT_E2E_DRIVER),
        { QStringLiteral("--code"), api.code, QStringLiteral("--actions"),
            screenshotFolder() + QStringLiteral("/e2e-actions.txt") });
    if (HasFatalFailure())
        return;

    // Registration: the typed details normalised, the code e-mailed, later calls signed.
    const auto activations = api.requestsTo(QStringLiteral("/v1/activation/request"));
    ASSERT_FALSE(activations.empty());
    EXPECT_EQ(activations.front().json().value(u"email_address"), email);
    EXPECT_EQ(activations.front().json().value(u"post_code"), "SW1A 1AA");
    const auto lookups = api.requestsTo(QStringLiteral("/v1/order-lookup"));
    ASSERT_FALSE(lookups.empty());
    for (const auto &lookup : lookups) {
        EXPECT_EQ(lookup.installationID, "inst-1");
    }
    // Contact preferences read and one change saved, signed.
    std::vector<FakeServiceAPI::Request> changes;
    for (const FakeServiceAPI::Request &request : api.requestsTo(QStringLiteral("/v1/notification-preferences"))) {
        EXPECT_EQ(request.installationID, "inst-1") << request.method.toStdString();
        if (request.method == "PATCH")
            changes.push_back(request);
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front().json().value(u"sms_marketing"), true) << changes.front().body.toStdString();
    // The admin question unsigned before enrolment, signed after.
    const auto adminChecks = api.requestsTo(adminPath);
    ASSERT_FALSE(adminChecks.empty());
    bool enrolled = false;
    for (const FakeServiceAPI::Request &request : api.requests()) {
        if (request.path == QLatin1String("/v1/activation/verify"))
            enrolled = true;
        if (request.path == adminPath) {
            EXPECT_EQ(request.installationID.has_value(), enrolled) << request.target.toStdString();
        }
    }
    EXPECT_TRUE(enrolled);
    // What the binary must not send: no quote event or presence report (no attestation here), the
    // e-mail only in the registration and preference calls.
    EXPECT_TRUE(api.requestsTo(QStringLiteral("/v1/instant-quote-events")).empty());
    EXPECT_TRUE(api.requestsTo(QStringLiteral("/v1/client-presence")).empty());
    for (const FakeServiceAPI::Request &request : api.requests()) {
        if (carriesEmail(request)) {
            EXPECT_TRUE(request.path.startsWith(QLatin1String("/v1/activation/request"))
                || request.path == QLatin1String("/v1/order-lookup")
                || request.path == QLatin1String("/v1/notification-preferences"))
                << request.target.toStdString();
        }
    }
    EXPECT_GT(chat.requests, 0);

    // The checkout: https on the storefront with the answers' items.
    const QStringList addresses = opened();
    const auto checkout = std::find_if(addresses.begin(), addresses.end(),
        [](const QString &address) { return address.contains(QLatin1String("/orvanta/checkout/")); });
    ASSERT_NE(checkout, addresses.end()) << addresses.join(QLatin1Char('\n')).toStdString();
    const QUrl checkoutURL(*checkout);
    EXPECT_EQ(checkoutURL.scheme(), "https");
    EXPECT_EQ(checkoutURL.host(), QUrl(QString::fromUtf8(BuildConfig::storefrontUrl)).host());
    const QUrlQuery query(checkoutURL);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("serial")), serialNumber);
    std::cerr << "e2e: checkout " << checkout->toStdString() << std::endl;
    EXPECT_EQ(query.queryItemValue(QStringLiteral("d_model")), "5526"); // the catalogue's match
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body_condition")), "Good");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("screen_condition")), "Excellent");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("trackpad_works")), "no");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("keyboard_works")), "yes");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("power_or_charger_included")), "no");
    for (const QString &address : addresses) {
        EXPECT_TRUE(address.startsWith(QLatin1String("https://")) || address.startsWith(QLatin1String("mailto:")))
            << address.toStdString();
    }

    // Every file the application saved is its owner's alone: 0600 in 0700 folders (the web
    // engine's own files sit in such a folder; the login item's desktop entry is read by the desktop).
    for (const char *folder : { "config", "data", "state" }) {
        QDirIterator entries(home.filePath(QString::fromLatin1(folder)),
            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString entry = entries.next();
            if (entry.contains(QLatin1String("/autostart")) || entry.contains(QLatin1String("/WebEngine/")))
                continue;
            struct stat status;
            ASSERT_EQ(stat(QFile::encodeName(entry).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, S_ISDIR(status.st_mode) ? 0700u : 0600u) << entry.toStdString();
        }
    }
}

// The window's page changed over and over (setup finished, buying and selling in turn, and reset)
// while a second reader walks the whole accessibility tree: the application must live through it.
TEST_F(EndToEndRun, PageChangesWhileAReaderWalksTheTree)
{
    const QString rounds = qEnvironmentVariable("VELMORANT_STRESS_ROUNDS", QStringLiteral("6"));
    runDriver(QStringLiteral(VELMORANT_E2E_STRESS), { QStringLiteral("--rounds"), rounds });
}

} // namespace

} // namespace end_to_end_test
