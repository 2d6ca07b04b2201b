#include "platform/exception.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace corvane {

QString typeNameOf(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           std::free);
    const QString name = QString::fromLatin1(status == 0 ? demangled.get() : type.name());
    const qsizetype namespaceEnd = name.left(name.indexOf(QLatin1Char('<'))).lastIndexOf(QStringLiteral("::"));
    return namespaceEnd < 0 ? name : name.mid(namespaceEnd + 2);
}

QString describe(const std::exception& error) {
    if (const auto* exception = dynamic_cast<const Exception*>(&error))
        return exception->toString();
    return typeNameOf(typeid(error)) + QStringLiteral(": ") + QString::fromUtf8(error.what());
}

QString Exception::toString() const {
    if (typeid(*this) == typeid(Exception))
        return QStringLiteral("Exception: ") + _message;
    return QStringLiteral("Instance of '") + typeNameOf(typeid(*this)) + QLatin1Char('\'');
}

} // namespace corvane
