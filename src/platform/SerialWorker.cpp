#include "platform/SerialWorker.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace velmorant {

struct SerialWorker::Impl
{
    QThreadPool pool;
};

SerialWorker::SerialWorker()
    : d(std::make_unique<Impl>())
{
    // One thread: jobs run one at a time in the order queued.
    d->pool.setMaxThreadCount(1);
}

SerialWorker::~SerialWorker()
{
    d->pool.waitForDone();
}

QFuture<void> SerialWorker::submit(std::function<void()> job)
{
    return QtConcurrent::run(&d->pool, std::move(job));
}

} // namespace velmorant
