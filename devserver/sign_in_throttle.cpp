/*
 * Counts failed sign-ins in two maps, one keyed by lower-cased account and one by client, with one
 * mutex guarding both. waitFor only reads the counts, so an attempt weighs against the limits once
 * recordFailure is called for it. Expired entries go when waitFor meets them or when a map has
 * grown large.
 */
#include "sign_in_throttle.h"

#include <algorithm>
#include <cctype>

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

std::optional<std::chrono::seconds> SignInThrottle::waitFor(const std::string& account, const std::string& client,
                                                            Clock::time_point now) {
    const std::lock_guard lock(_mutex);
    const auto forAccount = blocked(_accounts, folded(account), accountLimit, now);
    const auto forClient = blocked(_clients, client, clientLimit, now);
    // The longer wait wins, since the other limit would still refuse after the shorter one: 12 s
    // and 40 s give 40 s.
    if (forAccount && forClient)
        return std::max(*forAccount, *forClient);
    return forAccount ? forAccount : forClient;
}

void SignInThrottle::recordFailure(const std::string& account, const std::string& client, Clock::time_point now) {
    const std::lock_guard lock(_mutex);
    add(_accounts, folded(account), now);
    add(_clients, client, now);
}

void SignInThrottle::recordSuccess(const std::string& account) {
    const std::lock_guard lock(_mutex);
    _accounts.erase(folded(account));
}

std::optional<std::chrono::seconds> SignInThrottle::blocked(Counts& counts, const std::string& key, int limit,
                                                            Clock::time_point now) {
    const auto found = counts.find(key);
    if (found == counts.end())
        return std::nullopt;
    const auto passed = now - found->second.since;
    if (passed >= window) {
        counts.erase(found);
        return std::nullopt;
    }
    // With a limit of 5, four failures still pass and the fifth blocks.
    if (found->second.failures < limit)
        return std::nullopt;
    // Rounded up so that the window is over once the reported wait has passed: 59.2 s gone leaves
    // 0.8 s, reported as 1 s.
    return std::chrono::ceil<std::chrono::seconds>(window - passed);
}

void SignInThrottle::add(Counts& counts, const std::string& key, Clock::time_point now) {
    if (counts.size() > pruneAbove)
        std::erase_if(counts, [now](const auto& entry) { return now - entry.second.since >= window; });
    Count& count = counts[key];
    // A key just created has zero failures and no real start time, so it starts its window here,
    // as an expired one does. Later failures keep the start and do not lengthen the wait.
    if (count.failures == 0 || now - count.since >= window)
        count = {0, now};
    ++count.failures;
}

} // namespace corvane::devserver
