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
    return name.mid(name.lastIndexOf(QStringLiteral("::")) + (name.contains(QStringLiteral("::")) ? 2 : 0));
}

QString Exception::toString() const {
    if (typeid(*this) == typeid(Exception))
        return QStringLiteral("Exception: ") + _message;
    return QStringLiteral("Instance of '") + typeNameOf(typeid(*this)) + QLatin1Char('\'');
}

} // namespace corvane
