#pragma once

#include <chrono>

namespace corvane {

// How long one request may take, and how soon an unanswered one is tried again; the defaults are the
// product's, tests that wait for them pass shorter ones.
struct TransferLimits {
    // At most this long without progress.
    std::chrono::milliseconds timeout{30000};
    // At most this long in all, however steadily bytes arrive.
    std::chrono::milliseconds deadline{60000};
    // How often a sign-in from stored tokens that found no service is tried again on its own.
    std::chrono::milliseconds retryUnanswered{30000};
};

} // namespace corvane
