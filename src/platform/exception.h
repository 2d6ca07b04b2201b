#pragma once

#include <QString>
#include <exception>

namespace corvane {

// The general exception: every typed failure of the application derives from it.
class Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}

    const QString& message() const noexcept { return _message; }
    const char* what() const noexcept override { return _utf8.constData(); }

private:
    QString _message;
    QByteArray _utf8;
};

} // namespace corvane
