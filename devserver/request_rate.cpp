/*
 * Keeps a token bucket for each client and one for all together; a request must find a whole token
 * in both and takes one from each. Buckets fill only when looked at, by the time passed since the
 * last look, so no timer runs.
 */
#include "request_rate.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace corvane::devserver {
namespace {

// Clients may come from endless addresses; full buckets are forgotten once there are many.
constexpr std::size_t forgetAbove = 4096;

} // namespace

std::optional<std::chrono::seconds> RequestRate::admit(const std::string& client, Clock::time_point now) {
    const std::lock_guard lock(_mutex);
    if (_clients.size() > forgetAbove)
        for (auto entry = _clients.begin(); entry != _clients.end();) {
            refill(entry->second, _perClient, now);
            entry = entry->second.tokens >= _perClient.burst ? _clients.erase(entry) : std::next(entry);
        }
    Bucket& mine = _clients[client];
    refill(mine, _perClient, now);
    refill(_all, _overall, now);
    // A refusal takes no token, so asking again early does not lengthen the wait.
    if (mine.tokens < 1 || _all.tokens < 1)
        return std::max(mine.tokens < 1 ? waitFor(mine, _perClient) : std::chrono::seconds(0),
                        _all.tokens < 1 ? waitFor(_all, _overall) : std::chrono::seconds(0));
    mine.tokens -= 1;
    _all.tokens -= 1;
    return std::nullopt;
}

void RequestRate::refill(Bucket& bucket, const Limit& limit, Clock::time_point now) {
    // Negative marks a bucket not used yet: it starts full.
    if (bucket.tokens < 0) {
        bucket = {limit.burst, now};
        return;
    }
    const double seconds = std::chrono::duration<double>(now - bucket.at).count();
    bucket.tokens = std::min(limit.burst, bucket.tokens + seconds * limit.perSecond);
    bucket.at = now;
}

std::chrono::seconds RequestRate::waitFor(const Bucket& bucket, const Limit& limit) {
    // Rounded up: 0.25 tokens at 0.5 a second need 1.5 seconds, told as 2.
    return std::chrono::seconds(static_cast<long>(std::ceil((1 - bucket.tokens) / limit.perSecond)));
}

} // namespace corvane::devserver
