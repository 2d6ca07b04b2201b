#include "screens/account_settings/models/auth_session_texts.h"
#include "platform/widgets/glyphs.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace corvane {
namespace {


// Whole phrases per unit, so that each language words them its own way: one of the unit (a
// special word for a day), and many, with %n for the number.
struct TimeUnit {
    double seconds;
    const char* onePast;
    const char* oneFuture;
    const char* manyPast;
    const char* manyFuture;
};
constexpr std::array<TimeUnit, 7> timeUnits{{
    {1, QT_TRANSLATE_NOOP("RelativeTime", "a second ago"), QT_TRANSLATE_NOOP("RelativeTime", "a second from now"),
     QT_TRANSLATE_N_NOOP("RelativeTime", "%n seconds ago"), QT_TRANSLATE_N_NOOP("RelativeTime", "%n seconds from now")},
    {60, QT_TRANSLATE_NOOP("RelativeTime", "a minute ago"), QT_TRANSLATE_NOOP("RelativeTime", "a minute from now"),
     QT_TRANSLATE_N_NOOP("RelativeTime", "%n minutes ago"), QT_TRANSLATE_N_NOOP("RelativeTime", "%n minutes from now")},
    {3'600, QT_TRANSLATE_NOOP("RelativeTime", "an hour ago"), QT_TRANSLATE_NOOP("RelativeTime", "an hour from now"),
     QT_TRANSLATE_N_NOOP("RelativeTime", "%n hours ago"), QT_TRANSLATE_N_NOOP("RelativeTime", "%n hours from now")},
    {86'400, QT_TRANSLATE_NOOP("RelativeTime", "yesterday"), QT_TRANSLATE_NOOP("RelativeTime", "tomorrow"),
     QT_TRANSLATE_N_NOOP("RelativeTime", "%n days ago"), QT_TRANSLATE_N_NOOP("RelativeTime", "%n days from now")},
    {604'800, QT_TRANSLATE_NOOP("RelativeTime", "a week ago"), QT_TRANSLATE_NOOP("RelativeTime", "a week from now"),
     QT_TRANSLATE_N_NOOP("RelativeTime", "%n weeks ago"), QT_TRANSLATE_N_NOOP("RelativeTime", "%n weeks from now")},
    {262'800'288 / 100.0, QT_TRANSLATE_NOOP("RelativeTime", "a month ago"), QT_TRANSLATE_NOOP("RelativeTime", "a month from now"),
     QT_TRANSLATE_N_NOOP("RelativeTime", "%n months ago"), QT_TRANSLATE_N_NOOP("RelativeTime", "%n months from now")},
    {31'557'600, QT_TRANSLATE_NOOP("RelativeTime", "a year ago"), QT_TRANSLATE_NOOP("RelativeTime", "a year from now"),
     QT_TRANSLATE_N_NOOP("RelativeTime", "%n years ago"), QT_TRANSLATE_N_NOOP("RelativeTime", "%n years from now")},
}};

QString translated(const char* context, const char* english, int count = -1) {
    return QCoreApplication::translate(context, english, nullptr, count);
}

// The largest unit of which the duration makes at least one.
const TimeUnit& unitOf(double seconds) {
    const auto larger = std::find_if(timeUnits.rbegin(), timeUnits.rend(), [&](const TimeUnit& unit) { return seconds / unit.seconds >= 1; });
    return larger == timeUnits.rend() ? timeUnits.front() : *larger;
}

} // namespace

QString clientName(const std::optional<SessionInfoResponseClientType>& clientType) {
    switch (clientType.value_or(SessionInfoResponseClientType::generatedUnknown)) {
    case SessionInfoResponseClientType::quillet:
        return QStringLiteral("Quillet");
    case SessionInfoResponseClientType::corvane:
        return QStringLiteral("Corvane");
    case SessionInfoResponseClientType::tamsel:
        return QStringLiteral("Wrenfold");
    case SessionInfoResponseClientType::generatedUnknown:
    case SessionInfoResponseClientType::error:
        break;
    }
    return translated("SessionTexts", QT_TRANSLATE_NOOP("SessionTexts", "Unknown"));
}

Glyph getBrowserIcon(const std::optional<QString>& browser) {
    static const std::array<std::pair<const char16_t*, Glyph>, 8> brands{{
        {u"Brave", glyphs::brave},
        {u"Chrome", glyphs::chrome},
        {u"Chromium", glyphs::chrome},
        {u"Edge", glyphs::edge},
        {u"Firefox", glyphs::firefox},
        {u"IE", glyphs::internetExplorer},
        {u"Opera", glyphs::opera},
        {u"Safari", glyphs::safari},
    }};
    for (const auto& [name, glyph] : brands)
        if (browser == QStringView(name))
            return glyph;
    return glyphs::computer;
}

std::optional<std::chrono::milliseconds> getDurationSinceLastUsed(const SessionInfoResponse& session,
                                                                  std::chrono::milliseconds nowSinceEpoch) {
    if (!session.lastAccess)
        return std::nullopt;
    // The service may send any 64-bit number; a span of millions of years still reads right, and
    // keeps the subtraction from overflowing.
    constexpr qint64 farthest = qint64(1) << 62;
    return std::chrono::milliseconds(std::clamp(*session.lastAccess, -farthest, farthest)) - nowSinceEpoch;
}

QString relativeTimeText(std::chrono::milliseconds fromNow) {
    const bool past = fromNow.count() < 0;
    // In floating point: the magnitude of the most negative span has no integer.
    const double seconds = std::trunc(std::abs(double(fromNow.count())) / 1000);
    const TimeUnit& first = unitOf(seconds);
    const double rounded = std::round(seconds / first.seconds) * first.seconds;
    const TimeUnit& unit = unitOf(rounded);
    // The small epsilon keeps 12 × month / month from landing just under 12.
    const auto count = static_cast<qint64>(std::floor(rounded / unit.seconds + 1e-9));
    if (count == 0 && &unit == &timeUnits.front())
        return translated("RelativeTime", QT_TRANSLATE_NOOP("RelativeTime", "now"));
    if (count == 1)
        return translated("RelativeTime", past ? unit.onePast : unit.oneFuture);
    // The farthest time a 64-bit count of milliseconds holds is some 300 million years.
    return translated("RelativeTime", past ? unit.manyPast : unit.manyFuture, static_cast<int>(std::min<qint64>(count, INT_MAX)));
}

QString sessionTitle(const SessionInfoResponse& session, bool isCurrentSession) {
    QString title = clientName(session.clientType);
    if (session.operatingSystem)
        title += QStringLiteral(", ") + *session.operatingSystem;
    if (isCurrentSession)
        title = translated("SessionTexts", QT_TRANSLATE_NOOP("SessionTexts", "%1 (Current Session)")).arg(title);
    return title;
}

} // namespace corvane
