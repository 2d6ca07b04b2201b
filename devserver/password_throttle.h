#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace corvane::devserver {

// Counts failed password checks per account (its id, or the name typed when no account has it) for a
// minute from the first; past the limit, further checks are refused until the minute has passed, so
// guessing passwords is slow wherever a password is checked. A check takes its place before it runs,
// so simultaneous attempts cannot pass the limit together: one that would pass it only if the checks
// still running failed waits for them to end, and is refused only once failed checks reach the limit.
// Only the account guessed at is held up.
class PasswordThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int limit = 5;
    static constexpr std::chrono::seconds window{60};

    // One check's place, taken by admit(); a check that ends without succeeded() counts as failed.
    class Check {
    public:
        Check(Check&& other) noexcept;
        Check(const Check&) = delete;
        Check& operator=(const Check&) = delete;
        Check& operator=(Check&&) = delete;
        ~Check();
        void succeeded() { _succeeded = true; }

    private:
        friend class PasswordThrottle;
        Check(PasswordThrottle& throttle, std::string account) : _throttle(&throttle), _account(std::move(account)) {}

        PasswordThrottle* _throttle;
        std::string _account;
        bool _succeeded = false;
    };

    // A place for one check of the account's password, or how long the caller must wait before asking
    // again. Blocks while the account's running checks decide whether there is a place.
    std::variant<Check, std::chrono::seconds> admit(const std::string& account);

private:
    struct Count {
        int failures = 0;
        int running = 0;
        Clock::time_point since;
    };

    void end(const std::string& account, bool succeeded);

    std::mutex _mutex;
    // Told whenever a check ends, so that those waiting for a place look again.
    std::condition_variable _ended;
    std::map<std::string, Count> _counts;
};

} // namespace corvane::devserver
