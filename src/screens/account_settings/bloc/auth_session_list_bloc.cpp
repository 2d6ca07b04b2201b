#include "screens/account_settings/bloc/auth_session_list_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/exception.h"
#include "platform/overloaded.h"

#include <algorithm>
#include <iterator>

namespace corvane {
namespace {

using namespace auth_session_list_event;
using namespace auth_session_list_state;

// As many as one host gets connections at a time.
constexpr qsizetype deletionsAtOnce = 6;

template <typename T>
QString orNull(const std::optional<T>& value) {
    if (!value)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, QString>)
        return *value;
    else if constexpr (std::is_enum_v<T>)
        return toString(*value);
    else
        return QString::number(*value);
}

} // namespace

QString toString(const AuthSessionListEvent& event) {
    return std::visit(Overloaded{
                          [](const FetchAuthSessions&) { return QStringLiteral("AuthSessionListEvent.fetchAuthSessions()"); },
                          [](const DeleteAuthSession& e) {
                              return QStringLiteral("AuthSessionListEvent.deleteAuthSession(refreshJti: %1)").arg(e.refreshJti);
                          },
                          [](const DeleteOtherAuthSessions&) {
                              return QStringLiteral("AuthSessionListEvent.deleteOtherAuthSessions()");
                          },
                      },
                      event);
}

QString toString(const SessionInfoResponse& session) {
    return QStringLiteral("SessionInfoResponse(id: %1, clientType: %2, browser: %3, browserVersion: %4, "
                          "operatingSystem: %5, start: %6, lastAccess: %7)")
        .arg(orNull(session.id), orNull(session.clientType), orNull(session.browser), orNull(session.browserVersion),
             orNull(session.operatingSystem), orNull(session.start), orNull(session.lastAccess));
}

QString auth_session_list_state::toString(const AuthSessionListState& state) {
    return std::visit(Overloaded{
                          [](const Initial&) { return QStringLiteral("AuthSessionListState.initial()"); },
                          [](const Loading&) { return QStringLiteral("AuthSessionListState.loading()"); },
                          [](const Loaded& s) {
                              QStringList sessions;
                              for (const SessionInfoResponse& session : s.authSessions)
                                  sessions << toString(session);
                              return QStringLiteral("AuthSessionListState.loaded(currentSessionId: %1, authSessions: [%2])")
                                  .arg(s.currentSessionId, sessions.join(QStringLiteral(", ")));
                          },
                      },
                      state);
}

AuthSessionListBloc::AuthSessionListBloc(std::shared_ptr<AuthenticationBloc> authenticationBloc,
                                         AuthenticationRepository& authenticationRepository)
    : Bloc(Initial{}, "AuthSessionListBloc"), _authenticationBloc(std::move(authenticationBloc)),
      _authenticationRepository(authenticationRepository) {
    // Queued, so it starts once the owner holds this in its shared_ptr.
    QMetaObject::invokeMethod(this, [this] { add(FetchAuthSessions{}); }, Qt::QueuedConnection);
}

void AuthSessionListBloc::sortByLastAccess(AuthSessions& sessions) {
    std::stable_sort(sessions.begin(), sessions.end(), [](const SessionInfoResponse& a, const SessionInfoResponse& b) {
        return a.lastAccess.value_or(std::numeric_limits<qint64>::min()) > b.lastAccess.value_or(std::numeric_limits<qint64>::min());
    });
}

QCoro::Task<> AuthSessionListBloc::handle(AuthSessionListEvent event) {
    return std::visit(Overloaded{
                          [this](const FetchAuthSessions&) { return _onFetchAuthSessions(); },
                          [this](const DeleteAuthSession& e) { return _onDeleteAuthSession(e); },
                          [this](const DeleteOtherAuthSessions&) { return _onDeleteOtherAuthSessions(); },
                      },
                      event);
}

Concurrency AuthSessionListBloc::concurrencyOf(const AuthSessionListEvent& event) const {
    return std::holds_alternative<DeleteOtherAuthSessions>(event) ? Concurrency::ignoreWhileBusy : Concurrency::concurrent;
}

QCoro::Task<> AuthSessionListBloc::_onFetchAuthSessions() {
    emit(Loading{});
    try {
        auto listing = _authenticationRepository.getSessionList();
        std::vector<SessionInfoResponse> answered = co_await std::move(listing);
        AuthSessions sessions(std::make_move_iterator(answered.begin()), std::make_move_iterator(answered.end()));
        sortByLastAccess(sessions);
        auto identifying = _authenticationRepository.getSessionId();
        const std::optional<QString> currentSessionId = co_await std::move(identifying);
        if (!currentSessionId) {
            log().warning(QStringLiteral("No current refresh jti found"));
            throw Exception(QStringLiteral("No current refresh jti found, but should be set"));
        }
        emit(Loaded{*currentSessionId, std::move(sessions)});
    } catch (const std::exception& failure) {
        // A malformed answer too: a spinner that never ends is no better than signing in again.
        log().warning(QStringLiteral("Failed to fetch auth sessions"));
        // A list that failed after its page went signs nobody out.
        if (!isClosed())
            _authenticationBloc->add(LogoutRequested{signOutReasonOf(failure)});
        throw;
    }
}

QCoro::Task<> AuthSessionListBloc::_onDeleteAuthSession(DeleteAuthSession event) {
    try {
        auto deleting = _authenticationRepository.deleteSession(event.refreshJti);
        co_await std::move(deleting);
    } catch (const SessionAlreadyEndedException&) {
        // Gone already, a deletion of an earlier try that the service did perform, say: the list shows it.
        log().info(QStringLiteral("The session had ended already"));
    } catch (const std::exception&) {
        // Told, and then reported like every failure of a handler.
        say(Message{QStringLiteral(QT_TRANSLATE_NOOP("Message", "Could not delete the session."))});
        throw;
    }
    add(FetchAuthSessions{});
}

QCoro::Task<> AuthSessionListBloc::_onDeleteOtherAuthSessions() {
    const auto* loaded = std::get_if<Loaded>(&state());
    if (!loaded)
        co_return;
    QStringList others;
    // A session without an id cannot be addressed, so it stays signed in.
    int unaddressable = 0;
    for (const SessionInfoResponse& session : loaded->authSessions) {
        if (!session.id)
            ++unaddressable;
        else if (*session.id != loaded->currentSessionId)
            others << *session.id;
    }
    int refused = 0;
    for (qsizetype first = 0; first < others.size(); first += deletionsAtOnce) {
        std::vector<QCoro::Task<bool>> batch;
        for (qsizetype i = first; i < std::min(first + deletionsAtOnce, others.size()); ++i)
            batch.push_back(deleted(others[i]));
        for (QCoro::Task<bool>& deletion : batch) {
            const bool done = co_await std::move(deletion);
            refused += done ? 0 : 1;
        }
    }
    log().info(QStringLiteral("Signed out %1 other sessions, %2 not").arg(others.size() - refused).arg(refused + unaddressable));
    if (const int failures = refused + unaddressable; failures > 0)
        say(failures == 1 ? Message{QStringLiteral(QT_TRANSLATE_NOOP("Message", "1 session could not be signed out"))}
                          : Message{QStringLiteral(QT_TRANSLATE_N_NOOP("Message", "%n sessions could not be signed out")),
                                    std::chrono::seconds(4), failures});
    add(FetchAuthSessions{});
}

QCoro::Task<bool> AuthSessionListBloc::deleted(QString sessionId) {
    try {
        auto deleting = _authenticationRepository.deleteSession(sessionId);
        co_await std::move(deleting);
    } catch (const std::exception& failure) {
        log().warning(QStringLiteral("Failed to delete session: ") + describe(failure));
        co_return false;
    }
    co_return true;
}

} // namespace corvane
