#pragma once

#include <chrono>

namespace corvane {

// How long one request may take, and how soon a service that did not answer is asked again; the defaults are the
// product's, tests that wait for them pass shorter ones.
struct TransferLimits {
    // At most this long without progress.
    std::chrono::milliseconds timeout{30000};
    // At most this long in all, however steadily bytes arrive.
    std::chrono::milliseconds deadline{60000};
    // While a service does not answer it is asked again after this long, then after twice as long each
    // time, up to longestProbeWait.
    std::chrono::milliseconds firstProbeWait{2000};
    std::chrono::milliseconds longestProbeWait{60000};
};

} // namespace corvane
