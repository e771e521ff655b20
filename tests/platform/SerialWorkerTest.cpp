/*
 * Checks the serial worker, which runs each submitted callable on a background thread and hands
 * back a QCoro task. The task yields the callable's result or rethrows its exception. Over 100
 * jobs, the tests check that jobs run in submission order and all on one thread other than the
 * caller's. They also cover move-only results, exceptions keeping their type, the caller's event
 * loop running while it awaits, and destruction waiting for queued jobs.
 */
#include "platform/SerialWorker.h"
#include "platform/CancellationToken.h"
#include "support/Await.h"

#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace serial_worker_test {

using namespace velmorant;
using namespace std::chrono_literals;
using velmorant::test::await;
using velmorant::test::awaitError;

namespace {

TEST(SerialWorkerTest, RunsJobsInOrderOnOneBackgroundThread)
{
    SerialWorker worker;
    std::vector<int> order;
    std::vector<QThread *> threads;
    std::vector<QCoro::Task<int>> tasks;
    for (int i = 0; i < 100; ++i) {
        // order and threads are written only by the job thread and read only after every task has
        // been awaited.
        tasks.push_back(worker.run([i, &order, &threads] {
            // Every tenth job stalls, so jobs run in parallel would let later ones overtake it and
            // break the order.
            if (i % 10 == 0)
                QThread::usleep(200);
            order.push_back(i);
            threads.push_back(QThread::currentThread());
            return i * 2;
        }));
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(await(std::move(tasks[size_t(i)])), i * 2);

    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    // All 100 entries equal the first, so exactly one thread ran every job.
    EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), 100);
    EXPECT_NE(threads.front(), QThread::currentThread());

    // Results need not be copyable.
    EXPECT_EQ(*await(worker.run([] { return std::make_unique<int>(7); })), 7);
}

TEST(SerialWorkerTest, JobExceptionsKeepTheirType)
{
    SerialWorker worker;
    const auto runtimeError = awaitError(worker.run([]() -> int { throw std::runtime_error("disk full"); }));
    EXPECT_THROW(std::rethrow_exception(runtimeError), std::runtime_error);

    const auto cancelled = awaitError(worker.run([] { throw CancelledError(); }));
    try {
        std::rethrow_exception(cancelled);
    } catch (const CancelledError &error) {
        EXPECT_EQ(error.localizedDescription(), CancelledError().localizedDescription());
    } catch (...) {
        ADD_FAILURE() << "the error changed type";
    }

    // The worker goes on after a failed job.
    EXPECT_EQ(await(worker.run([] { return 5; })), 5);
}

TEST(SerialWorkerTest, EventsKeepFlowingWhileAJobRuns)
{
    SerialWorker worker;
    QSemaphore releasedByMainThread;
    // The job can only finish once the main thread's event loop has run the timer.
    QTimer::singleShot(20ms, [&releasedByMainThread] { releasedByMainThread.release(); });
    // The job waits up to 5 s for the semaphore and returns true only if the main thread's timer
    // released it; that can happen only if awaiting keeps the event loop running.
    EXPECT_TRUE(await(worker.run([&releasedByMainThread] { return releasedByMainThread.tryAcquire(1, 5000); })));
}

TEST(SerialWorkerTest, DestructorWaitsForQueuedJobs)
{
    std::atomic<int> finished = 0;
    std::vector<QCoro::Task<void>> tasks;
    {
        // Leaving this scope destroys the worker, which must block until all three 30 ms jobs have
        // run.
        SerialWorker worker;
        for (int i = 0; i < 3; ++i) {
            tasks.push_back(worker.run([&finished] {
                QThread::msleep(30);
                ++finished;
            }));
        }
    }
    EXPECT_EQ(finished, 3);
    // The tasks outlive the worker and still complete without error.
    for (auto &task : tasks)
        EXPECT_FALSE(awaitError(std::move(task)));
}

} // namespace

} // namespace serial_worker_test
