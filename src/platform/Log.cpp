/*
 * Each Log names its category from the bundle identifier and the given category, sends each level
 * to the matching Qt logging macro, and masks private text unless an environment switch is set.
 */
#include "platform/Log.h"

#include "platform/AppPaths.h"

namespace velmorant {

Log::Log(const char *category)
    : m_name(QByteArray(AppPaths::bundleIdentifier) + '.' + category)
    , m_category(m_name.constData(), QtInfoMsg)
{
}

void Log::debug(const QString &message) const
{
    qCDebug(m_category).noquote() << message;
}

void Log::info(const QString &message) const
{
    qCInfo(m_category).noquote() << message;
}

void Log::warning(const QString &message) const
{
    qCWarning(m_category).noquote() << message;
}

void Log::error(const QString &message) const
{
    qCCritical(m_category).noquote() << message;
}

void Log::info(const QString &publicText, const QString &privateText) const
{
    info(publicText + QStringLiteral(": ") + priv(privateText));
}

bool Log::privateLoggingEnabled()
{
    // Read once per process, so later changes to the variable have no effect; only the exact value
    // 1 turns it on.
    static const bool enabled = qEnvironmentVariable("VELMORANT_LOG_PRIVATE") == QLatin1String("1");
    return enabled;
}

QString Log::priv(const QString &text)
{
    return privateLoggingEnabled() ? text : QStringLiteral("<private>");
}

} // namespace velmorant
