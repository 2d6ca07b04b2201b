/*
 * Keeps text values in the desktop's Secret Service, or through QtKeychain when no such service is
 * on the bus. Each public operation opens its own session, chooses between the two routes by
 * whether it got one, and awaits the matching helper. On the first route translated turns the
 * service's failures into this storage's exceptions; on the second the job's error code is checked
 * once it has finished. The operations use their members after suspending, so the storage must
 * outlive the tasks it returns.
 */
#include "platform/desktop/secure_storage.h"

#include "platform/delete_later.h"
#include "platform/desktop/secret_service.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace corvane {
namespace {

// One arg call fills in all three texts, so a "%1" inside a key or a cause stays as it is. Reading
// the key "probe" with the cause "a: b" gives: Secure storage unavailable (reading "probe"): a: b
QString failureText(const char* operation, const QString& key, const QString& cause) {
    return QStringLiteral("Secure storage unavailable (%1 \"%2\"): %3").arg(QLatin1String(operation), key, cause);
}

[[noreturn]] void fail(const char* operation, const QString& key, const QString& cause) {
    throw SecureStorageException(failureText(operation, key, cause));
}

// The Secret Service's failures in this storage's terms, with the service's own name and words for them.
[[noreturn]] void fail(const char* operation, const QString& key, const SecretService::Failure& failure) {
    const QString text = failureText(operation, key, failure.cause());
    switch (failure.kind) {
    case SecretService::Failure::Kind::unanswered:
        throw KeychainSilentException(text);
    case SecretService::Failure::Kind::promptUnanswered:
        throw KeychainPromptUnansweredException(text);
    // A refusal has no type of its own: it leaves the switch for the base exception, which
    // handlers for the two derived types do not catch.
    case SecretService::Failure::Kind::refused:
        break;
    }
    throw SecureStorageException(text);
}

// A failure surfaces where the task is awaited, so the await has to stand inside the try.
// Exceptions of other types pass through unchanged. The key is copied into the coroutine, but
// operation is only a pointer and must stay valid until the task ends, as the string literals
// passed here do.
template <typename T>
QCoro::Task<T> translated(QCoro::Task<T> task, const char* operation, QString key) {
    try {
        co_return co_await std::move(task);
    } catch (const SecretService::Failure& failure) {
        fail(operation, key, failure);
    }
}

// This application's schema keeps its look-ups to its own entries: another program's item with the
// same user and server is neither read nor deleted. The other attributes are those QtKeychain keeps.
const QString schema = QStringLiteral("org.corvane.Token");

// The service matches items that carry at least the attributes asked for, so leaving out "type"
// finds an entry whatever its type says.
SecretService::Attributes lookupOf(const QString& service, const QString& key) {
    return {{QStringLiteral("user"), key}, {QStringLiteral("server"), service}, {QStringLiteral("xdg:schema"), schema}};
}

SecretService::Attributes entryOf(const QString& service, const QString& key) {
    SecretService::Attributes attributes = lookupOf(service, key);
    attributes.insert(QStringLiteral("type"), QStringLiteral("plaintext"));
    return attributes;
}

// How earlier versions wrote their entries, under QtKeychain's schema.
SecretService::Attributes earlierEntryOf(const QString& service, const QString& key) {
    SecretService::Attributes attributes = entryOf(service, key);
    // Inserting under a key the map already holds replaces its value, so the entry ends up with
    // one schema, not two.
    attributes.insert(QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain"));
    return attributes;
}

QString labelOf(const QString& service, const QString& key) { return service + QStringLiteral(": ") + key; }

// An entry an earlier version wrote is moved under this application's schema the first time it is read.
QCoro::Task<std::optional<QString>> readEarlierEntry(const SecretService& secrets, QString service, QString key) {
    auto reading = secrets.read(earlierEntryOf(service, key));
    const std::optional<QString> value = co_await std::move(reading);
    if (value) {
        // The new entry is written before the old one is removed. If the write fails, the old
        // entry is still there for the next read to move; if the removal fails, the next read
        // finds the new entry first.
        auto writing = secrets.write(entryOf(service, key), labelOf(service, key), *value);
        co_await std::move(writing);
        auto removing = secrets.remove(earlierEntryOf(service, key));
        co_await std::move(removing);
    }
    co_return value;
}

QCoro::Task<std::optional<QString>> readEntry(const SecretService& secrets, QString service, QString key) {
    auto reading = secrets.read(lookupOf(service, key));
    const std::optional<QString> value = co_await std::move(reading);
    // This tests whether an entry was found, not whether it holds text: an empty value is returned
    // as it is and the earlier form is not looked up.
    if (value)
        co_return value;
    auto readingEarlier = readEarlierEntry(secrets, std::move(service), std::move(key));
    co_return co_await std::move(readingEarlier);
}

// An earlier version's copy goes too: signing out leaves no token behind in either form.
QCoro::Task<> removeEntry(const SecretService& secrets, QString service, QString key) {
    auto removing = secrets.remove(lookupOf(service, key));
    co_await std::move(removing);
    auto removingEarlier = secrets.remove(earlierEntryOf(service, key));
    co_await std::move(removingEarlier);
}

// QtKeychain serves desktops without a Secret Service (KWallet alone).
template <typename Job>
LaterDeleted<Job> makeJob(const QString& service, const QString& key) {
    LaterDeleted<Job> job(new Job(service));
    // QtKeychain's jobs delete themselves after finishing unless told otherwise, and the callers
    // still read the error and the text after that.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starting only schedules the job, so finished cannot be emitted before the wait for it begins.
// The job is held by reference and must outlive this task.
QCoro::Task<> run(QKeychain::Job& job) {
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const QKeychain::Job& job, const char* operation) { fail(operation, job.key(), job.errorString()); }

QCoro::Task<std::optional<QString>> readFromKeychain(QString service, QString key) {
    const auto job = makeJob<QKeychain::ReadPasswordJob>(service, key);
    co_await run(*job);
    // A missing entry is an answer, not a failure, so it is sorted out before the general error
    // check.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(*job, "reading");
    co_return std::optional<QString>(job->textData());
}

QCoro::Task<> writeToKeychain(QString service, QString key, QString value) {
    const auto job = makeJob<QKeychain::WritePasswordJob>(service, key);
    job->setTextData(value);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        fail(*job, "writing");
}

QCoro::Task<> removeFromKeychain(QString service, QString key) {
    const auto job = makeJob<QKeychain::DeletePasswordJob>(service, key);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(*job, "deleting");
}

} // namespace

QCoro::Task<std::optional<QString>> SecureStorage::read(QString key) const {
    auto opening = translated(SecretService::open(_deadlines), "reading", key);
    // The session stays in this coroutine's frame until the operation is over, because readEntry
    // holds only a reference to it. It closes when the frame is destroyed.
    const std::optional<SecretService> secrets = co_await std::move(opening);
    if (!secrets) {
        auto reading = readFromKeychain(_service, key);
        co_return co_await std::move(reading);
    }
    auto reading = translated(readEntry(*secrets, _service, key), "reading", key);
    co_return co_await std::move(reading);
}

QCoro::Task<> SecureStorage::write(QString key, QString value) const {
    auto opening = translated(SecretService::open(_deadlines), "writing", key);
    const std::optional<SecretService> secrets = co_await std::move(opening);
    if (!secrets) {
        auto writing = writeToKeychain(_service, key, value);
        co_await std::move(writing);
        co_return;
    }
    // Only the entry under this application's schema is written. One in the earlier form stays
    // until remove, but reads find the new one first.
    auto writing = translated(secrets->write(entryOf(_service, key), labelOf(_service, key), value),
                              "writing", key);
    co_await std::move(writing);
}

QCoro::Task<> SecureStorage::remove(QString key) const {
    auto opening = translated(SecretService::open(_deadlines), "deleting", key);
    const std::optional<SecretService> secrets = co_await std::move(opening);
    if (!secrets) {
        auto removing = removeFromKeychain(_service, key);
        co_await std::move(removing);
        co_return;
    }
    auto removing = translated(removeEntry(*secrets, _service, key), "deleting", key);
    co_await std::move(removing);
}

QCoro::Task<> SecureStorage::probe() const {
    // The value is dropped: whether the entry exists does not matter, only that the whole read
    // path, either route, completes without throwing.
    auto reading = read(QStringLiteral("probe"));
    co_await std::move(reading);
}

} // namespace corvane
