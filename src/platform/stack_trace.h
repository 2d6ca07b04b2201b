#pragma once

#include <QString>

namespace corvane {

// The calling thread's stack, innermost frame first, as the C library names its frames (object,
// symbol where exported, offset, address), separated by " | ". Only whole frames that fit in
// maxLength characters are given; it holds addresses and symbol names, never data.
QString currentStackTrace(qsizetype maxLength);

} // namespace corvane
