#pragma once

#include "platform/exception.h"
#include "platform/desktop/keychain_deadlines.h"

#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace corvane {

// The desktop's secret store could not be used; the message names the cause.
class SecureStorageException : public Exception {
public:
    using Exception::Exception;
};

// The keychain gave no reply within its deadline.
class KeychainSilentException : public SecureStorageException {
public:
    using SecureStorageException::SecureStorageException;
};

// A prompt of the keychain's, asking the user to unlock it or to allow access, went unanswered.
class KeychainPromptUnansweredException : public SecureStorageException {
public:
    using SecureStorageException::SecureStorageException;
};

// Text values kept by key in the desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC). There is
// no plain-text fallback: without a keychain every operation fails, as does one the keychain does not
// reply to, or whose prompt is left unanswered, past the deadlines.
class SecureStorage {
public:
    explicit SecureStorage(QString service, KeychainDeadlines deadlines = {})
        : _service(std::move(service)), _deadlines(deadlines) {}

    QCoro::Task<std::optional<QString>> read(QString key) const;
    QCoro::Task<> write(QString key, QString value) const;
    // Deleting an entry that is not there succeeds.
    QCoro::Task<> remove(QString key) const;
    // Fails with SecureStorageException when no keyring can be reached.
    QCoro::Task<> probe() const;

private:
    QString _service;
    KeychainDeadlines _deadlines;
};

} // namespace corvane
