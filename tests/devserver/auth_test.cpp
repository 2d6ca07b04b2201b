/*
 * Exercises the development server's sign-in, refresh, logout, session and password endpoints over
 * HTTP. A sign-in yields an access token, a refresh token and a session id, which the tests use to
 * refresh, list, delete or log out, checking status codes and the session list. Sessions live in
 * the server, so later steps depend on earlier ones, and the exact counts hold only if a test
 * begins with none open for its account.
 */
#include "devserver_fixture.h"

using namespace corvane::devserver::test;

namespace {

class DevserverAuth : public DevserverTest {};

const std::string firefoxOnLinux = "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

json refreshBody(const std::string& token) {
    return {{"refreshToken", token}};
}

// Returns a pointer into the caller's array, or null when no entry has the id. The array must
// outlive the pointer, so callers keep it in a named variable and check for null before reading.
const json* sessionWithId(const json& sessions, const std::string& id) {
    for (const json& session : sessions)
        if (session.at("id") == id)
            return &session;
    return nullptr;
}

// The answer to a sign-in or refresh: its fields, and claims that belong together.
void expectTokenAnswer(const httplib::Result& result, const std::string& email, const std::string& username,
                       const std::string& role) {
    // Without a connection there is no response to read, so this goes before the first
    // dereference. A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    const json answer = json::parse(result->body);
    EXPECT_EQ(answer.at("tokenType"), "Bearer");
    EXPECT_EQ(answer.at("expiresIn"), 300);
    EXPECT_EQ(answer.at("refreshExpiresIn"), 1800);
    EXPECT_EQ(answer.at("notBeforePolicy"), 0);
    EXPECT_EQ(answer.at("scope"), "openid profile email");

    const json access = claimsOf(answer.at("accessToken"));
    // Vector equality covers both the names and their order, so a claim that is added, dropped or
    // moved fails here.
    EXPECT_EQ(keysOf(access), (std::vector<std::string>{"exp", "iat", "sub", "sid", "email", "preferred_username",
                                                        "realm_access", "role"}));
    EXPECT_EQ(access.at("realm_access").at("roles"), json::array({role}));
    EXPECT_EQ(access.at("role"), role);
    EXPECT_EQ(access.at("email"), email);
    EXPECT_EQ(access.at("preferred_username"), username);
    EXPECT_EQ(access.at("sid"), answer.at("sessionState"));
    // Taking the difference between the two claims checks the lifetime without reading a clock:
    // 300 seconds, the same number as expiresIn. The refresh token's 1800 is checked likewise.
    EXPECT_EQ(access.at("exp").get<std::int64_t>() - access.at("iat").get<std::int64_t>(), 300);

    const json refresh = claimsOf(answer.at("refreshToken"));
    EXPECT_EQ(keysOf(refresh), (std::vector<std::string>{"exp", "iat", "sub", "sid", "jti"}));
    EXPECT_EQ(refresh.at("sub"), access.at("sub"));
    EXPECT_EQ(refresh.at("sid"), access.at("sid"));
    EXPECT_EQ(refresh.at("exp").get<std::int64_t>() - refresh.at("iat").get<std::int64_t>(), 1800);
}

} // namespace

TEST_F(DevserverAuth, SignInByEmailOrUsernameIssuesTokensWithTheAccountsRoles) {
    struct Case {
        std::string login;
        std::string password;
        std::string email;
        std::string username;
        std::string role;
    };
    // The first two rows sign in to one account by email and by user name and expect the same
    // claims, so these must come from the account and not from the login typed.
    const Case cases[] = {
        {vetEmail, vetPassword, vetEmail, "drvet", "VET"},
        {"drvet", vetPassword, vetEmail, "drvet", "VET"},
        {"petowner", ownerPassword, ownerEmail, "petowner", "PET_OWNER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        expectTokenAnswer(postLogin(c.login, c.password), c.email, c.username, c.role);
    }
}

TEST_F(DevserverAuth, RefusedSignInsAre401) {
    signUp("new@corvane.test", "newbie", "New-password-3");
    struct Case {
        const char* why;
        std::string login;
        std::string password;
    };
    // The unverified account is given its right password, so the password is not what refuses it.
    // All rows expect the same 401, so the status does not tell which part was wrong.
    const Case cases[] = {
        {"wrong password", vetEmail, "vet-password-2"},
        {"another account's password", "drvet", ownerPassword},
        {"unknown user", "nobody@corvane.test", vetPassword},
        {"unverified account", "new@corvane.test", "New-password-3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusOf(postLogin(c.login, c.password)), 401) << c.why;
    }
}

TEST_F(DevserverAuth, RefreshIssuesNewTokensForTheSameSession) {
    const SignIn first = signIn(vetEmail, vetPassword);
    const auto refreshed = postJson("/auth/refresh", refreshBody(first.refreshToken));
    expectTokenAnswer(refreshed, vetEmail, "drvet", "VET");
    const json answer = json::parse(refreshed->body);
    EXPECT_EQ(answer.at("sessionState"), first.sessionId);
    EXPECT_EQ(claimsOf(answer.at("accessToken")).at("sub"), claimsOf(first.accessToken).at("sub"));

    // The new tokens work, and still count as the one session.
    const json sessions = sessionsOf(answer.at("accessToken"));
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].at("id"), first.sessionId);
    EXPECT_GE(sessions[0].at("lastAccess").get<std::int64_t>(), sessions[0].at("start").get<std::int64_t>());
    const auto again = postJson("/auth/refresh", refreshBody(answer.at("refreshToken")));
    EXPECT_EQ(statusOf(again), 200);
}

// A refresh token is good once: each refresh answers a new one, and a used one coming back (it was
// copied) is refused and ends its session, so the copy and the original both stop working.
TEST_F(DevserverAuth, RefreshTokensRotateAndAUsedOneEndsTheSession) {
    const SignIn vet = signIn(vetEmail, vetPassword);
    const json second = json::parse(postJson("/auth/refresh", refreshBody(vet.refreshToken))->body);
    ASSERT_NE(second.at("refreshToken"), vet.refreshToken);
    // Replaying the first token has to come before the second is tried, because a refresh with the
    // second would succeed and rotate it. After the replay the second token, unused so far, gets
    // 401, and so does its access token, though its 300 seconds are not up.
    EXPECT_EQ(statusOf(postJson("/auth/refresh", refreshBody(vet.refreshToken))), 401) << "a used token passed";
    EXPECT_EQ(statusOf(postJson("/auth/refresh", refreshBody(second.at("refreshToken")))), 401) << "the session lives on";
    EXPECT_EQ(statusOf(send("GET", "/auth/sessions", {}, bearer(second.at("accessToken")))), 401);
    EXPECT_TRUE(serverPrints("a used refresh token came back: its session is ended"));
    EXPECT_EQ(statusOf(send("GET", "/auth/sessions", {}, bearer(signIn(vetEmail, vetPassword).accessToken))), 200)
        << "only that session ended";
}

TEST_F(DevserverAuth, SessionListShowsEachSignInAndLogoutRevokesOne) {
    // The clock is read on both sides of the sign-in, so the session's start in milliseconds must
    // lie between the two readings, ends included.
    const std::int64_t before = nowMs();
    const SignIn firefox = signIn(vetEmail, vetPassword, firefoxOnLinux);
    const std::int64_t after = nowMs();
    const SignIn other = signIn("drvet", vetPassword);
    signIn(ownerEmail, ownerPassword);

    const json sessions = sessionsOf(other.accessToken);
    ASSERT_EQ(sessions.size(), 2u) << sessions;
    EXPECT_GE(sessions[0].at("lastAccess").get<std::int64_t>(), sessions[1].at("lastAccess").get<std::int64_t>());
    const json* listed = sessionWithId(sessions, firefox.sessionId);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(keysOf(*listed), (std::vector<std::string>{"id", "clientType", "browser", "browserVersion",
                                                         "operatingSystem", "start", "lastAccess"}));
    EXPECT_EQ(listed->at("clientType"), "corvane");
    EXPECT_GE(listed->at("start").get<std::int64_t>(), before);
    EXPECT_LE(listed->at("start").get<std::int64_t>(), after);

    // The refresh token in the body tells logout which session to end; no bearer header is needed.
    // Afterwards the refresh token, the access token and a repeated logout all get 401, while the
    // other session stays.
    EXPECT_EQ(statusOf(send("DELETE", "/auth/logout", refreshBody(firefox.refreshToken).dump())), 200);
    EXPECT_EQ(statusOf(postJson("/auth/refresh", refreshBody(firefox.refreshToken))), 401);
    EXPECT_EQ(statusOf(send("GET", "/auth/sessions", {}, bearer(firefox.accessToken))), 401);
    EXPECT_EQ(statusOf(send("DELETE", "/auth/logout", refreshBody(firefox.refreshToken).dump())), 401);
    const json remaining = sessionsOf(other.accessToken);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].at("id"), other.sessionId);
}

TEST_F(DevserverAuth, SessionRecordsWhatTheUserAgentTells) {
    struct Case {
        std::string userAgent;
        json browser;
        json browserVersion;
        json operatingSystem;
    };
    // Browsers name each other in their user agents, so the more specific mark has to win: the
    // Edge row also contains Chrome and Safari, the Android row also contains Linux and Safari.
    // Safari's version comes from Version/17.5, not from Safari/605.1.15. The last row names no
    // browser or system and expects three nulls, with the keys still present.
    const Case cases[] = {
        {firefoxOnLinux, "Firefox", "128.0", "Linux"},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 "
         "Safari/537.36 Edg/126.0.2592.87",
         "Edge", "126.0.2592.87", "Windows"},
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.6478.122 "
         "Mobile Safari/537.36",
         "Chrome", "126.0.6478.122", "Android"},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 "
         "Safari/605.1.15",
         "Safari", "17.5", "macOS"},
        {"corvane/0.1.0", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userAgent);
        // Each round adds a session to the same account, so the entry is looked up by id and not
        // by position.
        const SignIn session = signIn(vetEmail, vetPassword, c.userAgent);
        const json sessions = sessionsOf(session.accessToken);
        const json* listed = sessionWithId(sessions, session.sessionId);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->at("browser"), c.browser);
        EXPECT_EQ(listed->at("browserVersion"), c.browserVersion);
        EXPECT_EQ(listed->at("operatingSystem"), c.operatingSystem);
    }
}

TEST_F(DevserverAuth, DeletingASessionRevokesOnlyOneOfTheCallersOwn) {
    const SignIn caller = signIn(vetEmail, vetPassword);
    const SignIn second = signIn(vetEmail, vetPassword);
    const SignIn owner = signIn(ownerEmail, ownerPassword);

    // Someone else's session gets the same 404 as an id that does not exist, so the answer does
    // not reveal that it is there. Without a bearer token the answer is 401 even for a real id.
    EXPECT_EQ(statusOf(send("DELETE", "/auth/sessions/" + owner.sessionId, {}, bearer(caller.accessToken))), 404);
    EXPECT_EQ(statusOf(send("DELETE", "/auth/sessions/no-such-session", {}, bearer(caller.accessToken))), 404);
    EXPECT_EQ(statusOf(send("DELETE", "/auth/sessions/" + second.sessionId)), 401);
    EXPECT_EQ(sessionsOf(owner.accessToken).size(), 1u);

    EXPECT_EQ(statusOf(send("DELETE", "/auth/sessions/" + second.sessionId, {}, bearer(caller.accessToken))), 200);
    EXPECT_EQ(statusOf(postJson("/auth/refresh", refreshBody(second.refreshToken))), 401);
    EXPECT_EQ(statusOf(send("DELETE", "/auth/sessions/" + second.sessionId, {}, bearer(caller.accessToken))), 404);
    const json remaining = sessionsOf(caller.accessToken);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].at("id"), caller.sessionId);
}

TEST_F(DevserverAuth, ChangePasswordRejectsBadRequestsAndThenRevokesTheOtherSessions) {
    const SignIn kept = signIn(vetEmail, vetPassword);
    const SignIn other = signIn(vetEmail, vetPassword);
    const auto change = [&](const std::string& current, const std::string& replacement,
                            const std::string& confirmation, const httplib::Headers& headers) {
        return postJson("/auth/change-password",
                        {{"currentPassword", current}, {"newPassword", replacement}, {"confirmPassword", confirmation}},
                        headers);
    };
    struct Case {
        const char* why;
        std::string current;
        std::string replacement;
        std::string confirmation;
    };
    // Each row breaks one thing and leaves the rest valid. The empty password is repeated as its
    // confirmation, so a mismatch cannot be what refuses it.
    const Case refused[] = {
        {"wrong current password", "vet-password-9", "fresh-password-2", "fresh-password-2"},
        {"confirmation differs", vetPassword, "fresh-password-2", "fresh-password-3"},
        {"empty new password", vetPassword, "", ""},
    };
    for (const Case& c : refused)
        EXPECT_EQ(statusOf(change(c.current, c.replacement, c.confirmation, bearer(kept.accessToken))), 400) << c.why;
    EXPECT_EQ(statusOf(change(vetPassword, "fresh-password-2", "fresh-password-2", {})), 401);
    // Listing through other shows that its token still works and that both sessions outlived the
    // four refused attempts.
    EXPECT_EQ(sessionsOf(other.accessToken).size(), 2u) << "a refused change revoked sessions";

    // The old password is accepted as the current one, so the refused attempts did not change it.
    // Success ends the account's other session but spares the one whose token made the request.
    EXPECT_EQ(statusOf(change(vetPassword, "fresh-password-2", "fresh-password-2", bearer(kept.accessToken))), 201);
    EXPECT_EQ(statusOf(send("GET", "/auth/sessions", {}, bearer(other.accessToken))), 401);
    EXPECT_EQ(statusOf(postJson("/auth/refresh", refreshBody(other.refreshToken))), 401);
    const json remaining = sessionsOf(kept.accessToken);
    ASSERT_EQ(remaining.size(), 1u);
    EXPECT_EQ(remaining[0].at("id"), kept.sessionId);
    EXPECT_EQ(statusOf(postLogin(vetEmail, vetPassword)), 401);
    EXPECT_NO_THROW(signIn(vetEmail, "fresh-password-2"));
}
