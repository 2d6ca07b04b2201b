#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::devserver {

// What a User-Agent header reveals about the client; a part that cannot be recognised is empty.
struct UserAgent {
    std::optional<std::string> browser;
    std::optional<std::string> browserVersion;
    std::optional<std::string> operatingSystem;
};

UserAgent parseUserAgent(std::string_view header);

} // namespace corvane::devserver
