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

    // "Exception: <message>" for the general exception; a typed one names only its class.
    virtual QString toString() const;

private:
    QString _message;
    QByteArray _utf8;
};

// The class name of an object, without namespaces.
QString typeNameOf(const std::type_info& type);

// The text form of any error: an Exception's own, otherwise its class and what it says.
QString describe(const std::exception& error);

} // namespace corvane
