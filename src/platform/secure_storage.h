#pragma once

#include "platform/exception.h"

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

// Text values kept by key in the desktop's Secret Service (GNOME Keyring, KWallet). There is no
// plain-text fallback: without a keyring every operation fails, as does one whose unlock prompt is
// left unanswered past the deadline.
class SecureStorage {
public:
    explicit SecureStorage(QString service, std::chrono::milliseconds promptDeadline = std::chrono::minutes(2))
        : _service(std::move(service)), _promptDeadline(promptDeadline) {}

    QCoro::Task<std::optional<QString>> read(QString key) const;
    QCoro::Task<> write(QString key, QString value) const;
    // Deleting an entry that is not there succeeds.
    QCoro::Task<> remove(QString key) const;
    // Fails with SecureStorageException when no keyring can be reached.
    QCoro::Task<> probe() const;

private:
    QString _service;
    std::chrono::milliseconds _promptDeadline;
};

} // namespace corvane
