#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace corvane::devserver {

// Admits requests at a steady rate from each client address and from all together, with room for a
// burst; past either, the caller is told how long to wait.
class RequestRate {
public:
    using Clock = std::chrono::steady_clock;
    struct Limit {
        double burst;
        double perSecond;
    };

    RequestRate(Limit perClient, Limit overall) : _perClient(perClient), _overall(overall) {}

    std::optional<std::chrono::seconds> admit(const std::string& client, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = -1;
        Clock::time_point at;
    };

    static void refill(Bucket& bucket, const Limit& limit, Clock::time_point now);
    static std::chrono::seconds waitFor(const Bucket& bucket, const Limit& limit);

    Limit _perClient;
    Limit _overall;
    std::mutex _mutex;
    std::map<std::string, Bucket> _clients;
    Bucket _all;
};

} // namespace corvane::devserver
