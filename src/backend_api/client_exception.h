#pragma once

#include "platform/exception.h"

namespace corvane {

// A request that could not be sent or whose answer did not arrive whole.
class ClientException : public Exception {
public:
    using Exception::Exception;
    QString toString() const override { return QStringLiteral("ClientException: ") + message(); }
};

} // namespace corvane
