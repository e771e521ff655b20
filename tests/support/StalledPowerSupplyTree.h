#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorant::test {

// A copy of a tree whose battery "type" file is a named pipe: reading it blocks, as a stalled
// driver does, until release() plays the writer.
class StalledPowerSupplyTree
{
public:
    StalledPowerSupplyTree()
    {
        const QString source = QStringLiteral(VELMORANT_TEST_FIXTURES "/power_supply/charging_laptop");
        for (const QString &supply : QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir().mkpath(m_folder.filePath(supply));
            for (const QString &file : QDir(source + '/' + supply).entryList(QDir::Files))
                QFile::copy(source + '/' + supply + '/' + file, m_folder.filePath(supply + '/' + file));
        }
        QFile::remove(pipe());
        m_ok = ::mkfifo(QFile::encodeName(pipe()).constData(), 0600) == 0;
    }
    ~StalledPowerSupplyTree() { release(); }

    bool ok() const { return m_ok; }
    QString path() const { return m_folder.path(); }

    // Opens and closes the writing end once the reader waits on it.
    void release()
    {
        if (m_released || !m_ok)
            return;
        m_released = true;
        for (int attempt = 0; attempt < 500; ++attempt) {
            const int fd = ::open(QFile::encodeName(pipe()).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            QTest::qWait(10);
        }
    }

private:
    QString pipe() const { return m_folder.filePath("BAT0/type"); }

    QTemporaryDir m_folder;
    bool m_ok = false;
    bool m_released = false;
};

} // namespace velmorant::test
