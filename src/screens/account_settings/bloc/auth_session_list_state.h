#pragma once

#include "backend_api/generated/auth_api_models.h"

#include <QList>
#include <variant>

namespace corvane {

// Implicitly shared: the state, the list model and the views hold one copy of thousands of sessions.
using AuthSessions = QList<SessionInfoResponse>;

namespace auth_session_list_state {

struct Initial {
    bool operator==(const Initial&) const = default;
};
struct Loading {
    bool operator==(const Loading&) const = default;
};
struct Loaded {
    QString currentSessionId;
    AuthSessions authSessions;
    bool operator==(const Loaded&) const = default;
};

} // namespace auth_session_list_state

using AuthSessionListState =
    std::variant<auth_session_list_state::Initial, auth_session_list_state::Loading, auth_session_list_state::Loaded>;

QString toString(const SessionInfoResponse& session);

// Found by argument-dependent lookup from the state holder template.
namespace auth_session_list_state {
QString toString(const AuthSessionListState& state);
} // namespace auth_session_list_state
using auth_session_list_state::toString;

} // namespace corvane
