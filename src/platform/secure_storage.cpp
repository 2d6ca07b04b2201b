#include "platform/secure_storage.h"

#include "platform/delete_later.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace corvane {
namespace {

template <typename Job>
LaterDeleted<Job> makeJob(const QString& service, const QString& key) {
    LaterDeleted<Job> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<> run(QKeychain::Job& job) {
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const QKeychain::Job& job, const char* operation) {
    throw SecureStorageException(QStringLiteral("Secure storage unavailable (%1 \"%2\"): %3")
                                     .arg(QLatin1String(operation), job.key(), job.errorString()));
}

} // namespace

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key) const {
    const auto job = makeJob<QKeychain::ReadPasswordJob>(_service, key);
    co_await run(*job);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job, "reading");
    co_return std::optional<QString>(job->textData());
}

QCoro::Task<> SecureStorage::write(QString key, QString value) const {
    const auto job = makeJob<QKeychain::WritePasswordJob>(_service, key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        fail(*job, "writing");
}

QCoro::Task<> SecureStorage::remove(QString key) const {
    const auto job = makeJob<QKeychain::DeletePasswordJob>(_service, key);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job, "deleting");
}

QCoro::Task<> SecureStorage::probe() const {
    auto reading = read(QStringLiteral("probe"));
    co_await std::move(reading);
}

} // namespace corvane
