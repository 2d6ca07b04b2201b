/*
 * Drives the authentication state machine through restoring a session, refreshing a token, signing
 * out and reading the user again after an update. Tests put tokens in the storage and canned
 * answers on a scripted server, add an event and compare the states that follow, in part as a
 * complete list, so that an extra state fails as much as a missing one. Storage and server keep
 * their contents between the rounds of a loop, so each round has to set what it depends on. Log
 * lines and stored tokens are checked where the states alone would look the same.
 */
#include "support/domain_fixture.h"
#include "platform/log_capture.h"
#include "screens/authentication/bloc/authentication_bloc.h"

#include <algorithm>

using namespace corvane;
using namespace corvane::test;
using namespace authentication_state;

namespace {

const char* profile = R"({"id":"u1","email":"vet@x.org","displayName":"Doc"})";
// The user that the profile text above decodes to. The JSON has no first or last name, which gives
// nullopt for both.
const User user{QStringLiteral("u1"), QStringLiteral("vet@x.org"), QStringLiteral("Doc"), std::nullopt, std::nullopt};

// A token's exp counts seconds since 1970, so 1000 is long past. Tests call this again to compare
// with the stored token, which relies on equal claims giving equal text.
QString expiredToken(const char* role = "VET") { return makeToken({{"exp", 1000}, {"role", role}}); }
QString validRefresh() { return refreshTokenFor("s1"); }

class AuthenticationStates : public RepositoryFixture {
public:
    // The body runs after the members are initialised, so the bloc already exists here. Only
    // changes are recorded: the initial state does not appear in the expected lists.
    AuthenticationStates() {
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this] { states.push_back(bloc->state()); });
    }
    // Adds the event and waits until the state machine has left loading and is quiet.
    void settle(AuthenticationEvent event) {
        bloc->add(std::move(event));
        // Without this the wait below would end at once, since the state is not yet Loading before
        // the handler has started.
        pump(std::chrono::milliseconds(10)); // the handler starts from the event loop
        EXPECT_TRUE(waitUntil([&] { return !std::holds_alternative<Loading>(bloc->state()); }));
        // Leaves time for a surplus state to arrive, so the comparisons of the whole list can
        // catch it.
        pump(std::chrono::milliseconds(100));
    }
    std::shared_ptr<AuthenticationBloc> bloc = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
    std::vector<AuthenticationState> states;
};

using States = std::vector<AuthenticationState>;
// The route to return to is "/", and false means that no redirect after a login is needed.
const FetchUserFromSharedPrefs atStartUp{QStringLiteral("/"), false};

} // namespace

// Loading is shown even when the storage turns out to be empty.
TEST_F(AuthenticationStates, NoStoredTokenEndsUnauthenticated) {
    settle(atStartUp);
    EXPECT_EQ(states, (States{Loading{}, Unauthenticated{}}));
}

TEST_F(AuthenticationStates, ValidStoredTokenSignsInAndRedirectCompletesIt) {
    storeTokens(vetAccessToken(), validRefresh());
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    settle(atStartUp);
    EXPECT_EQ(states, (States{Loading{}, AuthenticatedByToken{user, "/"}}));
    // The first acknowledgement turns AuthenticatedByToken into Authenticated; the second finds
    // the sign-in already complete and must not add a state.
    settle(GotRedirectedAfterLogin{});
    settle(GotRedirectedAfterLogin{});
    EXPECT_EQ(states, (States{Loading{}, AuthenticatedByToken{user, "/"}, Authenticated{user}}));
}

TEST_F(AuthenticationStates, CredentialsSignInEndsAuthenticatedByLogin) {
    storeTokens(vetAccessToken(), validRefresh());
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    // The same tokens and profile as for a stored session; the flag alone makes the result
    // AuthenticatedByLogin, which carries no route.
    settle(FetchUserFromSharedPrefs{std::nullopt, true});
    EXPECT_EQ(states, (States{Loading{}, AuthenticatedByLogin{user}}));
}

// Expiry is read from the tokens themselves, so with both run out the server is not asked at all.
TEST_F(AuthenticationStates, ExpiredTokensEndUnauthenticatedWithoutARequest) {
    storeTokens(expiredToken(), makeToken({{"exp", 1000}}));
    settle(atStartUp);
    EXPECT_EQ(states, (States{Loading{}, Unauthenticated{}}));
    EXPECT_TRUE(server.requests().isEmpty());
}

// Any other "role", or one that is no text at all, is a refused refresh, said as such.
TEST_F(AuthenticationStates, RefreshOnlyAcceptsTheAdminRole) {
    // One wrong text and three values that are not text, among them an array that does contain
    // "ADMIN". The new token's expiry lies far ahead, so the role is the one reason to refuse it.
    for (const Json& role : {Json("VET"), Json(nullptr), Json(5), Json::array({"ADMIN"})}) {
        storeTokens(expiredToken(), validRefresh());
        server.on("POST", "/auth/refresh",
                  CannedResponse::json(200, tokenAnswer(makeToken({{"exp", 4102444800}, {"role", role}}), validRefresh())));
        states.clear();
        const ScopedLogCapture capture;
        settle(atStartUp);
        EXPECT_EQ(states, (States{Loading{}, Unauthenticated{}})) << role.dump();
        // The refused token must not replace the stored one, although the server answered with
        // 200.
        EXPECT_EQ(storedAccess(), expiredToken()) << role.dump();
        const auto records = capture->records();
        // Searches the full records because the level is checked as well as the text.
        const auto refused = std::find_if(records.begin(), records.end(), [](const LogRecord& r) {
            return r.logger == u"AuthenticationBloc" && r.message.startsWith(QStringLiteral("error while refreshing"));
        });
        ASSERT_NE(refused, records.end()) << role.dump() << ": " << capture->text().toStdString();
        EXPECT_EQ(refused->level, spdlog::level::warn) << role.dump();
        EXPECT_EQ(refused->message,
                  QStringLiteral("error while refreshing access token: Instance of 'RefreshUnauthorizedException'"))
            << role.dump();
        EXPECT_FALSE(capture->text().contains(QStringLiteral("could not restore the session"))) << role.dump();
    }

    // The counterpart: the same answer with the role ADMIN is accepted, the new token is stored,
    // and the requested route comes through to the final state.
    states.clear();
    const QString adminToken = makeToken({{"exp", 4102444800}, {"role", "ADMIN"}});
    server.on("POST", "/auth/refresh", CannedResponse::json(200, tokenAnswer(adminToken, validRefresh())));
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    settle(FetchUserFromSharedPrefs{QStringLiteral("/account-settings"), false});
    EXPECT_EQ(states, (States{Loading{}, AuthenticatedByToken{user, "/account-settings"}}));
    EXPECT_EQ(storedAccess(), adminToken);
}

TEST_F(AuthenticationStates, FailuresThatWouldStrandTheSplashPageEndUnauthenticated) {
    struct Case {
        const char* name;
        QString access;
        // An absent answer means that this round sets none, because its path should not get that
        // far. Answers set by earlier rounds stay in place.
        std::optional<CannedResponse> refreshAnswer;
        std::optional<CannedResponse> profileAnswer;
        const char* logged;
    };
    const QString adminToken = makeToken({{"exp", 4102444800}, {"role", "ADMIN"}});
    // The final state is the same for every case, so the log text tells which path was taken:
    // failures before the profile is understood end in the general message, a profile without an
    // id in the one for fetching.
    const std::vector<Case> cases = {
        {"token that does not decode", QStringLiteral("not-a-token"), std::nullopt, std::nullopt, "could not restore the session: "},
        {"token without exp", makeToken({{"sub", "u1"}}), std::nullopt, std::nullopt, "could not restore the session: "},
        {"refresh answer without tokens", expiredToken(), CannedResponse::json(200, "{}"), std::nullopt,
         "could not restore the session: "},
        {"refresh transport failure", expiredToken(), CannedResponse::closingMidAnswer(), std::nullopt,
         "could not restore the session: "},
        {"profile without body after refresh", expiredToken(), CannedResponse::json(200, tokenAnswer(adminToken, validRefresh())),
         CannedResponse::json(200, ""), "could not restore the session: "},
        {"profile without id", vetAccessToken(), std::nullopt, CannedResponse::json(200, R"({"email":"e"})"),
         "error while fetching user: MalformedResponseError: "},
    };
    for (const Case& c : cases) {
        storeTokens(c.access, validRefresh());
        if (c.refreshAnswer)
            server.on("POST", "/auth/refresh", *c.refreshAnswer);
        if (c.profileAnswer)
            server.on("GET", "/user/profile", *c.profileAnswer);
        states.clear();
        const ScopedLogCapture capture;
        settle(FetchUserFromSharedPrefs{QStringLiteral("/"), false});
        EXPECT_EQ(states, (States{Loading{}, Unauthenticated{}})) << c.name;
        const QStringList lines = capture->messagesOf(QStringLiteral("AuthenticationBloc")).filter(QString::fromUtf8(c.logged));
        // Counts just the lines that contain the expected text; others from the same logger are
        // allowed.
        EXPECT_EQ(lines.size(), 1) << c.name;
        // Status 200 is not enough, since the answer "{}" has it too but carries no tokens. That
        // case has no profile answer, so it expects the old token; the one with real tokens has
        // both and expects the admin token.
        const bool refreshed = c.refreshAnswer && c.refreshAnswer->status == 200 && c.profileAnswer;
        EXPECT_EQ(storedAccess(), refreshed ? adminToken : c.access) << c.name;
    }
}

TEST_F(AuthenticationStates, SignOutEndsUnauthenticatedOnceEvenWhenItFails) {
    storeTokens(vetAccessToken(), validRefresh());
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    bloc->add(LogoutRequested{});
    // Waits for the state and the emptied storage together, as the state change alone does not
    // show that the tokens are gone.
    ASSERT_TRUE(waitUntil([&] { return states.size() == 1 && !storedRefresh(); }));
    bloc->add(LogoutRequested{});
    // The second request must not add a state, and this gives it time to do so.
    pump(std::chrono::milliseconds(300));
    EXPECT_EQ(states, (States{Unauthenticated{}}));
    EXPECT_EQ(storedAccess(), std::nullopt);

    // The first bloc is already signed out and would hide the result, so the failing sign-out gets
    // a new one. The states list does not listen to it.
    auto other = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
    storeTokens(vetAccessToken(), validRefresh());
    server.on("DELETE", "/auth/logout", CannedResponse::closingMidAnswer());
    const ScopedLogCapture capture;
    other->add(LogoutRequested{});
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<Unauthenticated>(other->state()); }));
    EXPECT_TRUE(waitUntil([&] { return !capture->messagesOf(QStringLiteral("AuthenticationBloc")).isEmpty(); }));
}

// In the initial state there is no sign-in to complete, so the event leaves three log lines and no
// new state.
TEST_F(AuthenticationStates, RedirectAcknowledgementOutsideASignInOnlyWarns) {
    const ScopedLogCapture capture;
    settle(GotRedirectedAfterLogin{});
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(capture->messagesOf(QStringLiteral("AuthenticationBloc")),
              QStringList({"redirected after login", "state: AuthenticationState.initial()",
                           "unexpected state: AuthenticationState.initial(), shouldn't have got redirected"}));
}

TEST_F(AuthenticationStates, UserAfterUpdateIsReadAgain) {
    server.on("GET", "/user/profile", CannedResponse::json(200, profile));
    bloc->add(FetchUserAfterUpdate{});
    ASSERT_TRUE(waitUntil([&] { return states.size() == 1; }));
    // The re-read goes straight to Authenticated, with no Loading in between, even from the
    // initial state.
    EXPECT_EQ(states, (States{Authenticated{user}}));
    server.on("GET", "/user/profile", CannedResponse::text(401, ""));
    const ScopedLogCapture capture;
    bloc->add(FetchUserAfterUpdate{});
    ASSERT_TRUE(waitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states, (States{Authenticated{user}, Unauthenticated{}}));
    EXPECT_TRUE(capture->messagesOf(QStringLiteral("AuthenticationBloc")).contains(QStringLiteral("no user found after update")));
}

// Every failure of the re-read signs out, a malformed answer as much as a refused one.
TEST_F(AuthenticationStates, AMalformedUserAfterUpdateSignsOutToo) {
    const struct {
        const char* name;
        CannedResponse answer;
    } cases[] = {
        {"no body", CannedResponse::json(200, "")},
        {"no id", CannedResponse::json(200, R"({"email":"vet@x.org"})")},
        {"no email", CannedResponse::json(200, R"({"id":"u1"})")},
        {"past the size cap", CannedResponse::json(200, QByteArray(17 * 1024 * 1024, ' '))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signs in again first; otherwise the Unauthenticated left by the previous round would
        // satisfy the last wait at once.
        server.on("GET", "/user/profile", CannedResponse::json(200, profile));
        bloc->add(FetchUserAfterUpdate{});
        ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<Authenticated>(bloc->state()); }));
        server.on("GET", "/user/profile", c.answer);
        bloc->add(FetchUserAfterUpdate{});
        EXPECT_TRUE(waitUntil([&] { return std::holds_alternative<Unauthenticated>(bloc->state()); }));
    }
}

// Beside the states, which stay as they are, the facts say why nobody is signed in, and keep the email
// of a vet signed out unasked; a sign-in in place shows no loading state.
TEST_F(AuthenticationStates, TheFactsSayWhyNobodyIsSignedIn) {
    struct Case {
        const char* name;
        bool signedInFirst;
        std::optional<CannedResponse> profileAnswer;
        AuthenticationEvent event;
        SignOutReason reason;
        // Whether the email stays available after the sign-out: not when the user asked for it,
        // but after idling or a failed re-read.
        bool emailKept;
    };
    // The third field asks for a sign-in in place, which must not pass through Loading.
    const FetchUserFromSharedPrefs inPlace{std::nullopt, false, true};
    // The same failure is named differently by event. With no service reachable, a stored session
    // is said to wait, while a re-read after an update ends as serviceUnreachable.
    const std::vector<Case> cases = {
        {"nothing stored", false, std::nullopt, atStartUp, SignOutReason::notSignedIn, false},
        {"the stored session finds no service", true, CannedResponse::hangingUp(), inPlace, SignOutReason::storedSessionWaits, false},
        {"the stored session is refused", true, CannedResponse::text(401, ""), inPlace, SignOutReason::notSignedIn, false},
        {"asked for", true, std::nullopt, LogoutRequested{}, SignOutReason::requested, false},
        {"idle", true, std::nullopt, LogoutRequested{SignOutReason::idle}, SignOutReason::idle, true},
        {"the re-read is refused", true, CannedResponse::text(401, ""), FetchUserAfterUpdate{}, SignOutReason::serviceRefused, true},
        {"the re-read finds no service", true, CannedResponse::hangingUp(), FetchUserAfterUpdate{}, SignOutReason::serviceUnreachable, true},
    };
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bloc for each case, so no reason or email is carried over from the one before.
        auto machine = std::make_shared<AuthenticationBloc>(authRepository, userRepository);
        std::vector<AuthenticationState> seen;
        QObject::connect(machine.get(), &BlocBase::stateChanged, [&] { seen.push_back(machine->state()); });
        if (c.signedInFirst) {
            storeTokens(vetAccessToken(), validRefresh());
            server.on("GET", "/user/profile", CannedResponse::json(200, profile));
            machine->add(atStartUp);
            ASSERT_TRUE(waitUntil([&] { return signedInUserOf(machine->state()).has_value(); }));
        } else {
            clearStorage();
        }
        // Drops the states of the preparing sign-in, so front() and back() below belong to the
        // event under test.
        seen.clear();
        if (c.profileAnswer)
            server.on("GET", "/user/profile", *c.profileAnswer);
        machine->add(c.event);
        ASSERT_TRUE(waitUntil([&] { return !seen.empty() && std::holds_alternative<Unauthenticated>(seen.back()); }));
        EXPECT_EQ(machine->facts().reason(), c.reason);
        EXPECT_EQ(machine->facts().keptEmail(), c.emailKept ? QStringLiteral("vet@x.org") : QString());
        // The reason is kept in the facts alone; the printed state is the same in every case.
        EXPECT_EQ(toString(seen.back()), QStringLiteral("AuthenticationState.unauthenticated()"));
        // Applies to the two cases that use inPlace. The start-up event is of the same type but
        // has the flag unset, so it may show Loading.
        if (const auto* fetch = std::get_if<FetchUserFromSharedPrefs>(&c.event); fetch && fetch->inPlace) {
            EXPECT_FALSE(std::holds_alternative<Loading>(seen.front())) << "a sign-in in place showed loading";
        }
    }
}

// Absent optionals print as null. The sign-out reason and the inPlace flag do not appear in the
// event texts.
TEST(AuthenticationTexts, StatesAndEventsPrintTheirVariantAndFields) {
    EXPECT_EQ(toString(AuthenticationState{AuthenticatedByToken{user, "/"}}),
              QStringLiteral("AuthenticationState.authenticatedByToken(user: User(id: u1, email: vet@x.org, displayName: Doc, "
                             "firstName: null, lastName: null), previousRoute: /)"));
    EXPECT_EQ(toString(AuthenticationState{Unauthenticated{}}), QStringLiteral("AuthenticationState.unauthenticated()"));
    EXPECT_EQ(toString(AuthenticationEvent{FetchUserFromSharedPrefs{std::nullopt, true}}),
              QStringLiteral("AuthenticationEvent.fetchUserFromSharedPrefs(previousRoute: null, needsRedirectAfterLogin: true)"));
    EXPECT_EQ(toString(AuthenticationEvent{LogoutRequested{}}), QStringLiteral("AuthenticationEvent.logoutRequested()"));
}
