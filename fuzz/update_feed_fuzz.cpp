// The update feed is fetched from the address in .env, over plain HTTP in development: its text is
// whatever answers there. newestRelease either refuses it with UpdateFeedException or names a
// release that the update dialog can offer: a real version and an http(s) page to open.
#include "fuzz_check.h"
#include "platform/update_checker.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using corvane::newestRelease;
using corvane::UpdateFeedException;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray feed(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto release = newestRelease(feed);
        if (!release)
            return 0;
        FUZZ_CHECK(!release->version.isNull());
        for (const int segment : release->version.segments())
            FUZZ_CHECK(segment >= 0);
        FUZZ_CHECK(release->downloadPage.isValid());
        FUZZ_CHECK(release->downloadPage.scheme() == u"https" || release->downloadPage.scheme() == u"http");
        // The same text names the same release.
        FUZZ_CHECK(newestRelease(feed) == release);
    } catch (const UpdateFeedException&) {
    }
    return 0;
}
