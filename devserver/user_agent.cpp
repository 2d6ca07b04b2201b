#include "user_agent.h"

namespace corvane::devserver {
namespace {

struct Marker {
    std::string_view text;
    std::string_view name;
};

// Edge and Opera also carry "Chrome/", Chrome also carries "Safari/": the more specific marker first.
constexpr Marker browsers[] = {
    {"Edg/", "Edge"}, {"OPR/", "Opera"}, {"Firefox/", "Firefox"}, {"Chrome/", "Chrome"}, {"Version/", "Safari"},
};

// Phones and tablets also name the desktop system they derive from.
constexpr Marker systems[] = {
    {"iPhone", "iOS"},       {"iPad", "iOS"},       {"Android", "Android"}, {"Windows", "Windows"},
    {"Mac OS X", "macOS"},   {"CrOS", "ChromeOS"},  {"Linux", "Linux"},
};

std::optional<std::string> versionAt(std::string_view header, std::size_t start) {
    const auto end = header.find_first_of(" ;)", start);
    const auto version = header.substr(start, end == std::string_view::npos ? end : end - start);
    if (version.empty())
        return std::nullopt;
    return std::string(version);
}

} // namespace

UserAgent parseUserAgent(std::string_view header) {
    UserAgent agent;
    for (const Marker& marker : browsers) {
        if (const auto at = header.find(marker.text); at != std::string_view::npos) {
            agent.browser = std::string(marker.name);
            agent.browserVersion = versionAt(header, at + marker.text.size());
            break;
        }
    }
    for (const Marker& marker : systems) {
        if (header.find(marker.text) != std::string_view::npos) {
            agent.operatingSystem = std::string(marker.name);
            break;
        }
    }
    return agent;
}

} // namespace corvane::devserver
