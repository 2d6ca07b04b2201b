#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace corvane::devserver {

// Counts failed sign-ins per account (its id, or the name typed when none has it) and per client
// address for a minute from the first; past the limits, further attempts are refused until the minute
// has passed, so guessing passwords is slow.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int accountLimit = 5;
    static constexpr int clientLimit = 20;
    static constexpr std::chrono::seconds window{60};

    // How long the caller must wait before trying again, or nothing when it may try now.
    std::optional<std::chrono::seconds> waitFor(const std::string& account, const std::string& client,
                                                Clock::time_point now = Clock::now());
    void recordFailure(const std::string& account, const std::string& client, Clock::time_point now = Clock::now());
    // A good password clears the account's count, not the client's.
    void recordSuccess(const std::string& account);

private:
    struct Count {
        int failures = 0;
        Clock::time_point since;
    };
    using Counts = std::map<std::string, Count>;

    static std::optional<std::chrono::seconds> blocked(Counts& counts, const std::string& key, int limit,
                                                       Clock::time_point now);
    static void add(Counts& counts, const std::string& key, Clock::time_point now);

    std::mutex _mutex;
    Counts _accounts;
    Counts _clients;
};

} // namespace corvane::devserver
