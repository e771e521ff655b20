#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace velmorant {

// A user-defaults domain: named values kept in one settings file of our own.
// The standard domain is "defaults.ini" and the suite "Velmorant.UITests" is
// "Velmorant.UITests.ini", both in $XDG_CONFIG_HOME/com.pennavorthltd.Velmorant.
// Writes are flushed before returning and leave the file 0600 in a 0700 folder. A file that is
// not a regular file (a named pipe, say) reads as empty and is never opened; a write replaces it,
// and replaces a symbolic link with a file of its own rather than writing through it. A file with
// lines the settings code cannot read is copied byte for byte to "<file>.unreadable" (".2", ".3",
// … when taken) before the first write over it; one over 16 MiB reads as empty and is moved there
// whole before the first write.
// A domain is a cheap value; copies name the same file.
class DefaultsDomain
{
public:
    static constexpr QStringView uiTestsSuiteName = u"Velmorant.UITests";

    static DefaultsDomain standard();
    static DefaultsDomain uiTestsSuite();

    // A domain kept in the given file (tests point this at their own folders).
    explicit DefaultsDomain(QString filePath);

    const QString &filePath() const { return m_filePath; }

    // Invalid when nothing is stored under the key.
    QVariant value(QStringView key) const;
    // The stored bytes; empty when nothing is stored or the value is not data.
    std::optional<QByteArray> data(QStringView key) const;
    bool contains(QStringView key) const;
    QStringList keys() const;

    // Each throws Error when the file cannot be written.
    void setValue(QStringView key, const QVariant &value) const;
    void setData(QStringView key, const QByteArray &bytes) const { setValue(key, QVariant(bytes)); }
    void remove(QStringView key) const;
    void clear() const;

private:
    QString m_filePath;
};

} // namespace velmorant
