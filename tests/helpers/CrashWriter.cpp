// Saves the battery history (mostly appending to its journal), the catalogue cache and the
// settings record, one generation after another, until it is killed. Prints each generation once
// all three files hold it.
//
//   velmorant_crash_writer <folder> <first generation>
#include "support/StoredFileGenerations.h"

#include "battery/BatterySessionRepository.h"
#include "store/AppSettingsStore.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>

using namespace velmorant;
using namespace velmorant::test;

namespace {

QCoro::Task<void> writeForever(QString root, std::int64_t generation)
{
    BatterySessionRepository battery(generations::batteryFolder(root), std::make_shared<SystemClock>());
    ORVDataCache cache(generations::cacheFile(root));
    const AppSettingsStore settings(
        DefaultsDomain(generations::settingsFile(root)), generations::settingsKey.toString());
    // As the application does: what the last writer left is read (its journal replayed) first.
    co_await battery.load();
    for (;; ++generation) {
        co_await battery.save(generations::batteryState(generation));
        co_await cache.storeMappings(
            generations::cacheMappings(generation), generations::cacheKey(generation), Date { double(generation) });
        persistSettings(settings, generations::settings(generation));
        std::printf("%lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const std::int64_t first = QByteArray(argv[2]).toLongLong();
    auto task = writeForever(root, first);
    return app.exec();
}
