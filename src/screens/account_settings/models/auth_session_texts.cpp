#include "screens/account_settings/models/auth_session_texts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {
namespace {


struct TimeUnit {
    const char* word;
    double seconds;
};
constexpr std::array<TimeUnit, 7> timeUnits{{
    {"second", 1},
    {"minute", 60},
    {"hour", 3'600},
    {"day", 86'400},
    {"week", 604'800},
    {"month", 262'800'288 / 100.0},
    {"year", 31'557'600},
}};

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
    return QStringLiteral("Unknown");
}

BrowserIcon getBrowserIcon(const std::optional<QString>& browser) {
    static const std::array<std::pair<const char16_t*, char32_t>, 8> brands{{
        {u"Brave", 0xE63C},
        {u"Chrome", 0xF268},
        {u"Chromium", 0xF268},
        {u"Edge", 0xF282},
        {u"Firefox", 0xF269},
        {u"IE", 0xF26B},
        {u"Opera", 0xF26A},
        {u"Safari", 0xF267},
    }};
    for (const auto& [name, codePoint] : brands)
        if (browser == QStringView(name))
            return {Icons::Style::brands, codePoint};
    return {Icons::Style::solid, 0xE4E5};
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
    const QLatin1StringView word(unit.word);
    if (count == 0 && word == QLatin1StringView("second"))
        return QStringLiteral("now");
    if (count == 1 && word == QLatin1StringView("day"))
        return past ? QStringLiteral("yesterday") : QStringLiteral("tomorrow");
    const QString quantity = count != 1 ? QString::number(count) : word == QLatin1StringView("hour") ? QStringLiteral("an") : QStringLiteral("a");
    return QStringLiteral("%1 %2%3 %4").arg(quantity, word, count != 1 ? QStringLiteral("s") : QString(),
                                            past ? QStringLiteral("ago") : QStringLiteral("from now"));
}

QString sessionTitle(const SessionInfoResponse& session, bool isCurrentSession) {
    QString title = clientName(session.clientType);
    if (session.operatingSystem)
        title += QStringLiteral(", ") + *session.operatingSystem;
    if (isCurrentSession)
        title += QStringLiteral(" (Current Session)");
    return title;
}

} // namespace corvane
