#include "password_throttle.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace corvane::devserver {
namespace {

// Names are looked up without regard to case, so they are counted that way too.
std::string folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Guessers may name endless accounts; counts whose minute has passed go once there are many.
constexpr std::size_t pruneAbove = 4096;

} // namespace

PasswordThrottle::Check::Check(Check&& other) noexcept
    : _throttle(std::exchange(other._throttle, nullptr)), _account(std::move(other._account)), _succeeded(other._succeeded) {}

PasswordThrottle::Check::~Check() {
    if (_throttle)
        _throttle->end(_account, _succeeded);
}

std::variant<PasswordThrottle::Check, std::chrono::seconds> PasswordThrottle::admit(const std::string& account) {
    std::unique_lock lock(_mutex);
    const std::string key = folded(account);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (_counts.size() > pruneAbove)
            std::erase_if(_counts, [now](const auto& entry) { return entry.second.running == 0 && now - entry.second.since >= window; });
        // Looked up afresh each time: while this check waited, its count may have been pruned.
        Count& count = _counts[key];
        if (count.running == 0 && (count.failures == 0 || now - count.since >= window))
            count = {0, 0, now};
        if (count.failures >= limit)
            return std::max(std::chrono::ceil<std::chrono::seconds>(window - (now - count.since)), std::chrono::seconds(1));
        if (count.failures + count.running < limit) {
            ++count.running;
            return Check(*this, key);
        }
        // Past the limit only should the checks still running fail: whether there is a place is known
        // once one of them ends. They all end, so this wait does too.
        _ended.wait(lock);
    }
}

void PasswordThrottle::end(const std::string& account, bool succeeded) {
    const std::lock_guard lock(_mutex);
    Count& count = _counts[account];
    --count.running;
    // A good password clears the account's failures.
    if (succeeded)
        count.failures = 0;
    else
        ++count.failures;
    _ended.notify_all();
}

} // namespace corvane::devserver
