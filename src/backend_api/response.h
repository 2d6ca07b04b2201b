#pragma once

#include "platform/exception.h"

#include "backend_api/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace corvane {

class HttpErrorException : public Exception {
public:
    using Exception::Exception;
    QString toString() const override { return message(); }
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

template <typename T>
QString resultTypeName() {
    if constexpr (std::is_same_v<T, Json>)
        return QStringLiteral("dynamic");
    else if constexpr (std::is_same_v<T, bool>)
        return QStringLiteral("bool");
    else if constexpr (IsVector<T>::value)
        return QStringLiteral("List<%1>").arg(resultTypeName<typename T::value_type>());
    else
        return QLatin1String(T::typeName);
}

// Names the response's type and shows none of its fields: the body may hold tokens.
template <typename T>
QString toString(const Response<T>&) {
    return QStringLiteral("Instance of 'Response<%1>'").arg(resultTypeName<T>());
}

} // namespace corvane
