/*
 * Reads, writes and removes keychain entries with QtKeychain jobs. makeJob builds a job keyed by
 * service and account, with auto-delete and the insecure fallback turned off. run starts the job
 * and waits for finished. Each method then maps the job's error to absent, failed or done. A job
 * is held by a unique_ptr whose deleter calls deleteLater, so it is removed after the coroutine is
 * done with it.
 */
#include "platform/QtKeychainStore.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

#include <memory>

namespace velmorant {

namespace {

struct JobDeleter
{
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template <typename Job> std::unique_ptr<Job, JobDeleter> makeJob(const QString &service, const QString &account)
{
    std::unique_ptr<Job, JobDeleter> job(new Job(service));
    // Auto-delete is off because the unique_ptr owns the job, and the job's error and data are
    // read after it finishes.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// Starts the job and resumes once it has finished.
QCoro::Task<void> run(QKeychain::Job *job)
{
    // The flag catches a job that finishes inside start(); without it, qCoro would wait for a
    // signal that has already been emitted.
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, job, [&finished] { finished = true; });
    job->start();
    if (!finished) {
        auto done = qCoro(job, &QKeychain::Job::finished);
        co_await done;
    }
}

KeychainResult failure(const QKeychain::Job &job)
{
    return KeychainResult::failed(int(job.error()), job.errorString());
}

} // namespace

QCoro::Task<KeychainResult> QtKeychainStore::read(QString service, QString account)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, account);
    co_await run(job.get());
    // A missing entry is reported as absent, not as a failure.
    if (job->error() == QKeychain::EntryNotFound)
        co_return KeychainResult::absent();
    if (job->error() != QKeychain::NoError)
        co_return failure(*job);
    // A copy of our own, so the caller can wipe it (the job's copy goes with the job).
    const QByteArray stored = job->binaryData();
    co_return KeychainResult::done(QByteArray(stored.constData(), stored.size()));
}

QCoro::Task<KeychainResult> QtKeychainStore::write(QString service, QString account, QByteArray data)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, account);
    job->setBinaryData(data);
    co_await run(job.get());
    job->setBinaryData({}); // leaves the caller the only owner of the bytes, free to wipe them
    if (job->error() != QKeychain::NoError)
        co_return failure(*job);
    co_return KeychainResult::done();
}

QCoro::Task<KeychainResult> QtKeychainStore::remove(QString service, QString account)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, account);
    co_await run(job.get());
    // Removing an entry that does not exist is likewise absent rather than a failure.
    if (job->error() == QKeychain::EntryNotFound)
        co_return KeychainResult::absent();
    if (job->error() != QKeychain::NoError)
        co_return failure(*job);
    co_return KeychainResult::done();
}

} // namespace velmorant
