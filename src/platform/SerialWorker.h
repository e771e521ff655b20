#pragma once

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <memory>
#include <type_traits>

namespace velmorant {

// One background thread running jobs in the order given; awaiting a job never blocks the
// calling thread. A job's exception comes back to the awaiting coroutine.
class SerialWorker
{
public:
    SerialWorker();
    ~SerialWorker(); // waits for queued jobs to finish
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    // The job runs on the worker thread; its result (or exception) is handed back here.
    template <typename Job> auto run(Job job) -> QCoro::Task<std::invoke_result_t<Job>>;
    // Queues a job nobody awaits; it must not throw.
    void post(std::function<void()> job) { submit(std::move(job)); }

private:
    QFuture<void> submit(std::function<void()> job);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmorant

#include "platform/SerialWorker_impl.h"
