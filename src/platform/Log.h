#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

namespace velmorant {

// A logger of one category under the subsystem "com.pennavorthltd.Velmorant".
// Private parts of a message read "<private>" unless VELMORANT_LOG_PRIVATE=1.
class Log
{
public:
    explicit Log(const char *category);
    Log(const Log &) = delete;
    Log &operator=(const Log &) = delete;

    void debug(const QString &message) const;
    void info(const QString &message) const;
    void warning(const QString &message) const;
    void error(const QString &message) const;
    // "public: private", the application's mirror of its diagnostics entries.
    void info(const QString &publicText, const QString &privateText) const;

    // The text itself when private logging is on, else "<private>".
    static QString priv(const QString &text);
    static bool privateLoggingEnabled();

    const QLoggingCategory &category() const { return m_category; }

private:
    QByteArray m_name;
    QLoggingCategory m_category;
};

} // namespace velmorant
