#pragma once

#include <chrono>

namespace corvane {

// How long the keychain may take: to reply to a call, and for the user to answer a prompt of its
// (unlocking a keyring, allowing access, creating a collection).
struct KeychainDeadlines {
    std::chrono::milliseconds reply = std::chrono::seconds(10);
    std::chrono::milliseconds prompt = std::chrono::seconds(60);
};

} // namespace corvane
