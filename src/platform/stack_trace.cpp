#include "platform/stack_trace.h"

#include <array>
#include <cstdlib>
#include <execinfo.h>
#include <memory>

namespace corvane {

QString currentStackTrace(qsizetype maxLength) {
    std::array<void*, 64> addresses{};
    const int depth = backtrace(addresses.data(), static_cast<int>(addresses.size()));
    const std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(addresses.data(), depth), &std::free);
    if (!symbols)
        return QString();
    const QString separator = QStringLiteral(" | ");
    QString trace;
    // The first frame is this function's own.
    for (int frame = 1; frame < depth; ++frame) {
        const QString named = QString::fromLocal8Bit(symbols.get()[frame]);
        const qsizetype added = (trace.isEmpty() ? 0 : separator.size()) + named.size();
        if (trace.size() + added > maxLength)
            break;
        trace += (trace.isEmpty() ? QString() : separator) + named;
    }
    return trace;
}

} // namespace corvane
