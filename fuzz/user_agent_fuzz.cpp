// The development backend records the browser and system of each sign-in from the User-Agent
// header, which the client writes as it likes. Whatever it holds, the parser names only browsers and
// systems it knows, and a version that is a piece of the header.
#include "fuzz_check.h"
#include "user_agent.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

using corvane::devserver::parseUserAgent;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::set<std::string> browsers{"Edge", "Opera", "Firefox", "Chrome", "Safari"};
    static const std::set<std::string> systems{"iOS", "Android", "Windows", "macOS", "ChromeOS", "Linux"};
    const std::string_view header(reinterpret_cast<const char*>(data), size);
    const auto agent = parseUserAgent(header);
    if (agent.browser)
        FUZZ_CHECK(browsers.contains(*agent.browser));
    else
        FUZZ_CHECK(!agent.browserVersion);
    if (agent.browserVersion) {
        FUZZ_CHECK(!agent.browserVersion->empty());
        FUZZ_CHECK(agent.browserVersion->find_first_of(" ;)") == std::string::npos);
        FUZZ_CHECK(header.find(*agent.browserVersion) != std::string_view::npos);
    }
    if (agent.operatingSystem)
        FUZZ_CHECK(systems.contains(*agent.operatingSystem));
    // A header that names a browser is not read as another one because more text follows it.
    if (agent.browser) {
        std::string longer(header);
        longer += " Extra/1.0";
        FUZZ_CHECK(parseUserAgent(longer).browser == agent.browser);
    }
    return 0;
}
