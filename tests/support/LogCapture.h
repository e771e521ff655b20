#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velmorant::test {

// Collects the messages of one logging category (from any thread) while it exists.
class LogCapture
{
public:
    // category: the full name, such as "com.pennavorthltd.Velmorant.ORVDataCache"
    explicit LogCapture(QString category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages() const;
    // How many messages start with the text.
    int count(const QString &prefix) const;
    void clear();
};

} // namespace velmorant::test
