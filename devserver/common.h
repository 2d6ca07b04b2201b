#pragma once

#include <chrono>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <string_view>

namespace corvane::devserver {

// Request threads print concurrently; one lock per line keeps lines whole, and the flush lets a
// parent process read each line as soon as it is written.
inline void printLine(std::string_view line) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::cout << line << std::endl;
}

inline std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace corvane::devserver
