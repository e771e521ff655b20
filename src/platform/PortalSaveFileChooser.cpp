/*
 * Asks the XDG desktop portal's FileChooser for a save dialog and turns the answer into a
 * SaveFileChoice. The call returns only a request object; the user's answer comes later as that
 * object's Response signal. A PortalResponse is therefore connected to the expected request path
 * before the call, and moved if the portal names another path. It is awaited only when no answer
 * is stored yet.
 */
#include "platform/PortalSaveFileChooser.h"

#include "platform/Log.h"

#include <QCoroDBus>
#include <QCoroSignal>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QRandomGenerator>
#include <QUrl>

namespace velmorant {

namespace {

const Log portalSaveFileChooserLog("Workspace");

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One (type, pattern) rule of a portal filter: type 0 is a glob, 1 a MIME type.
struct FilterRule
{
    uint type = 0;
    QString pattern;
};

struct Filter
{
    QString name;
    QList<FilterRule> rules;
};

QDBusArgument &operator<<(QDBusArgument &argument, const FilterRule &rule)
{
    argument.beginStructure();
    argument << rule.type << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.type >> rule.pattern;
    argument.endStructure();
    return argument;
}

// A filter goes over the bus as (sa(us)): its shown name, then its (type, pattern) rules.
QDBusArgument &operator<<(QDBusArgument &argument, const Filter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Filter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace velmorant

Q_DECLARE_METATYPE(velmorant::FilterRule)
Q_DECLARE_METATYPE(velmorant::Filter)

namespace velmorant {

namespace {

// Receives the Response signal of one request object; keeps it if it arrives before anyone waits.
class PortalResponse : public QObject
{
    Q_OBJECT
public:
    std::optional<std::pair<uint, QVariantMap>> received;

public Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results)
    {
        received = std::pair { response, results };
        Q_EMIT answered();
    }

Q_SIGNALS:
    void answered();
};

QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    // The portal builds the path from the caller's unique bus name, dropping the leading colon and
    // turning dots into underscores. For example, ':1.42' with token 'velmorant7' gives
    // …/request/1_42/velmorant7.
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

bool listen(QDBusConnection &bus, const QString &path, PortalResponse *receiver)
{
    return bus.connect(portalService, path, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), receiver, SLOT(onResponse(uint, QVariantMap)));
}

} // namespace

PortalSaveFileChooser::PortalSaveFileChooser(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    // Registering these types lets QVariant::fromValue of them be marshalled as D-Bus structures
    // inside the options map.
    qDBusRegisterMetaType<FilterRule>();
    qDBusRegisterMetaType<QList<FilterRule>>();
    qDBusRegisterMetaType<Filter>();
    qDBusRegisterMetaType<QList<Filter>>();
}

QCoro::Task<SaveFileChoice> PortalSaveFileChooser::chooseSaveLocation(SaveFileRequest request)
{
    QDBusConnection bus = m_bus;
    if (!bus.isConnected())
        co_return SaveFileChoice::unavailable();

    // A random token keeps this call's request path apart from other requests made over the same
    // connection.
    const QString token = QStringLiteral("velmorant%1").arg(QRandomGenerator::global()->generate());
    QString path = requestPath(bus, token);
    auto receiver = std::make_unique<PortalResponse>();
    // Connecting before the call catches a Response that is sent right after the reply.
    listen(bus, path, receiver.get());

    // Offers one filter that matches either the MIME type (rule type 1) or the glob pattern (type
    // 0), and preselects it.
    const Filter filter { request.filterName,
        { FilterRule { 1, request.mimeType }, FilterRule { 0, request.pattern } } };
    QVariantMap options {
        { QStringLiteral("handle_token"), token },
        { QStringLiteral("current_name"), request.proposedName },
        { QStringLiteral("modal"), true },
        { QStringLiteral("filters"), QVariant::fromValue(QList<Filter> { filter }) },
        { QStringLiteral("current_filter"), QVariant::fromValue(filter) },
    };
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.portal.FileChooser"), QStringLiteral("SaveFile"));
    // SaveFile takes an empty parent window identifier, the dialog title and the options.
    call << QString() << request.title << options;
    // Named first: g++ 12 mishandles temporaries inside a co_await expression.
    const QDBusPendingCall pending = bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    // An error reply, such as one from a bus with no portal, or a reply without a handle leaves no
    // dialog to wait for.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        portalSaveFileChooserLog.info(QStringLiteral("No save dialog is available: ") + reply.errorMessage());
        co_return SaveFileChoice::unavailable();
    }
    // Older portals ignore the token and name another request object.
    const QString handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
    // When the handle differs, the listener moves to it; an empty handle keeps the predicted path.
    if (!handle.isEmpty() && handle != path) {
        bus.disconnect(portalService, path, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"), receiver.get(), SLOT(onResponse(uint, QVariantMap)));
        path = handle;
        listen(bus, path, receiver.get());
    }
    // Waiting only when nothing is stored yet avoids hanging on a signal that has already fired.
    if (!receiver->received) {
        auto answered = qCoro(receiver.get(), &PortalResponse::answered);
        co_await answered;
    }
    const auto [response, results] = *receiver->received;
    // 1: the user cancelled; 2: the portal ended the request some other way.
    if (response == 1)
        co_return SaveFileChoice::cancelled();
    if (response != 0) {
        portalSaveFileChooserLog.info(QStringLiteral("The save dialog ended without an answer"));
        co_return SaveFileChoice::unavailable();
    }
    // The chosen location comes as URIs. Only the first is used, and an empty list counts as a
    // cancel.
    const QStringList uris = qvariant_cast<QStringList>(results.value(QStringLiteral("uris")));
    if (uris.isEmpty())
        co_return SaveFileChoice::cancelled();
    co_return SaveFileChoice::chosen(QUrl(uris.constFirst()));
}

} // namespace velmorant

#include "PortalSaveFileChooser.moc"
