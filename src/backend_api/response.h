#pragma once

#include "platform/exception.h"

#include <QString>
#include <optional>

namespace corvane {

class HttpErrorException : public Exception {
public:
    using Exception::Exception;
};

// What an operation answers, whatever the status.
template <typename T>
struct Response {
    int statusCode = 0;
    std::optional<T> body;
    // The raw body text of an unsuccessful answer.
    std::optional<QString> error;
    QString requestText;

    bool isSuccessful() const { return statusCode >= 200 && statusCode <= 299; }

    const T& bodyOrThrow() const {
        if (isSuccessful() && body)
            return *body;
        throw HttpErrorException(QStringLiteral("Could not fetch the response for %1. Status code: %2, error: %3")
                                     .arg(requestText)
                                     .arg(statusCode)
                                     .arg(error.value_or(QStringLiteral("null"))));
    }
};

} // namespace corvane
