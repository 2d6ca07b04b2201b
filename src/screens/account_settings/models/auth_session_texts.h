#pragma once

#include "backend_api/generated/auth_api_models.h"
#include "platform/widgets/icons.h"

#include <QMetaType>
#include <chrono>
#include <optional>

namespace corvane {

QString clientName(const std::optional<SessionInfoResponseClientType>& clientType);
Glyph getBrowserIcon(const std::optional<QString>& browser);
// From now to the last use: negative for a time in the past; nothing without a time of last use.
std::optional<std::chrono::milliseconds> getDurationSinceLastUsed(const SessionInfoResponse& session,
                                                                  std::chrono::milliseconds nowSinceEpoch);
// "now", "yesterday", "5 minutes ago", "an hour from now", in the user's language.
QString relativeTimeText(std::chrono::milliseconds fromNow);
// The client, the operating system when known, and the current-session marker.
QString sessionTitle(const SessionInfoResponse& session, bool isCurrentSession);

} // namespace corvane
