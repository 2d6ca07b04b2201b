/*
 * Defines the requests the session list takes: load the list, sign out one session, or sign out
 * the others. They are joined in one variant, so a handler can tell them apart by type and compare
 * them by value.
 */
#pragma once

#include <QString>
#include <variant>

namespace corvane {
namespace auth_session_list_event {

struct FetchAuthSessions {
    bool operator==(const FetchAuthSessions&) const = default;
};
struct DeleteAuthSession {
    QString refreshJti;
    bool operator==(const DeleteAuthSession&) const = default;
};
// Signs out every session but the one this installation uses.
struct DeleteOtherAuthSessions {
    bool operator==(const DeleteOtherAuthSessions&) const = default;
};

} // namespace auth_session_list_event

using AuthSessionListEvent = std::variant<auth_session_list_event::FetchAuthSessions, auth_session_list_event::DeleteAuthSession,
                                          auth_session_list_event::DeleteOtherAuthSessions>;

QString toString(const AuthSessionListEvent& event);

} // namespace corvane
