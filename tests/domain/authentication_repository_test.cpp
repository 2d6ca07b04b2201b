/*
 * Tests how the authentication repository signs in, refreshes and signs out, against a scripted
 * HTTP server inside the test process. A test sets the canned answer for a route, awaits the
 * repository call and then compares three things: the tokens in storage, the requests the server
 * recorded and the captured log. An answer stays in force until the same route is set again, and
 * recorded requests pile up over a test, so loops count from where the round began. Some work,
 * such as revoking a session, goes on after the awaited call has ended and has to be waited for.
 */
#include "backend_api/client_exception.h"
#include "domain/exceptions/authentication_exceptions.h"
#include "support/domain_fixture.h"
#include "platform/log_capture.h"
#include "domain/repositories/token_reader.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

using namespace corvane;
using namespace corvane::test;

namespace {

// The roles a sign-in accepts in most tests; a token needs one of them in its claims.
const QStringList vetOnly{QStringLiteral("VET")};

// Adds a sign-in with fixed client, user and accepted roles to the repository fixture, so that the
// tests below vary only the server's answer.
class SignIn : public RepositoryFixture {
public:
    void logIn(const QString& password = QStringLiteral("pw")) {
        await(authRepository.logIn(LoginRequestClientId::corvane, QStringLiteral("vet@x.org"), password, vetOnly));
    }
};

// Gives a port on which nobody listens: the server is destroyed on return, after its port has been
// read, so a connection to it is refused instead of timing out.
quint16 closedPort() {
    ScriptedHttpServer gone;
    return gone.port();
}

} // namespace

TEST_F(SignIn, VetAmongOtherRolesStoresBothTokens) {
    const QString access = vetAccessToken();
    const QString refresh = refreshTokenFor("s1");
    server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(access, refresh)));
    // Created after the setup and before the call, so the complete list compared below holds the
    // lines of this sign-in alone.
    const ScopedLogCapture capture;
    logIn();
    EXPECT_EQ(storedAccess(), access);
    EXPECT_EQ(storedRefresh(), refresh);
    // Compared byte for byte, so the order of the fields counts as well as their values.
    EXPECT_EQ(server.requests()[0].body, QByteArray(R"({"clientId":"corvane","username":"vet@x.org","password":"pw"})"));
    // The whole list in order. The access token appears as its decoded claims and not as the token
    // text, and VET is accepted although another role stands before it.
    EXPECT_EQ(capture->messagesOf(QStringLiteral("AuthenticationStatus")), QStringList({"Logging in", "response: Instance of 'Response<SuccessfulAccessTokenResponse>'",
                                  "Access token: {exp: 4102444800, sub: u1, realm_access: {roles: [offline_access, VET]}, role: VET}",
                                  "Logged in"}));
}

// What was stored before is signed out, and the session the refused answer opened ends too.
TEST_F(SignIn, WithoutVetIsNotAuthorizedAndEndsBothSessions) {
    // A well-formed token whose only role is not accepted, so the refusal is a verdict on the role
    // and not a failure to read the claims.
    const QString ownerToken = makeToken({{"exp", 4102444800}, {"realm_access", {{"roles", {"PET_OWNER"}}}}});
    const QString refusedRefresh = refreshTokenFor("s2");
    const QByteArray refusedRevocation = R"({"refreshToken":")" + refusedRefresh.toUtf8() + R"("})";
    const struct {
        bool storedBefore;
        // The bodies of the sign-out requests in the order they must arrive: the session stored
        // earlier first, then the one just refused.
        QList<QByteArray> revocations;
    } cases[] = {
        {true, {R"({"refreshToken":"old-refresh"})", refusedRevocation}},
        {false, {refusedRevocation}},
    };
    for (const auto& c : cases) {
        // The server keeps the requests of earlier rounds. The first round starts at 0 and waits
        // for 2; the second starts at 2, waits for 3 and looks at the one body from there on.
        const qsizetype before = server.requestsTo(QStringLiteral("/auth/logout")).size();
        if (c.storedBefore)
            storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
        server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(ownerToken, refusedRefresh)));
        server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
        try {
            logIn();
            // Returns from the test. No exception is involved, so the handler below cannot swallow
            // it.
            FAIL() << "expected LogInUnauthorizedException";
        } catch (const LogInUnauthorizedException& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Not authorized"));
        }
        // The refusal reaches the caller before the sign-out requests have necessarily arrived, so
        // they are waited for. The check is fatal, as comparing the bodies of an incomplete list
        // would only add noise.
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/logout")).size() == before + c.revocations.size(); }))
            << c.storedBefore;
        EXPECT_EQ(storedAccess(), std::nullopt);
        EXPECT_EQ(storedRefresh(), std::nullopt);
        QList<QByteArray> bodies;
        for (const auto& request : server.requestsTo(QStringLiteral("/auth/logout")).mid(before))
            bodies << request.body;
        EXPECT_EQ(bodies, c.revocations) << c.storedBefore;
    }
}

TEST_F(SignIn, FailuresLeaveStoredTokensAlone) {
    struct Case {
        const char* name;
        CannedResponse answer;
        QString message;
        const char* logLine;
    };
    // Answers that lack a usable token, and statuses other than 200. The last row carries two good
    // tokens with a 201 and still fails, so the status decides before the content. The literal
    // EMPTY_TOKEN counts as no token. Only the 401 has a log line that differs from the message of
    // the exception.
    const Case cases[] = {
        {"no refresh token", CannedResponse::json(200, tokenAnswer(vetAccessToken(), std::nullopt)), "Failed to log in", "Failed to log in"},
        {"no access token", CannedResponse::json(200, tokenAnswer(std::nullopt, refreshTokenFor("s"))), "Failed to log in", "Failed to log in"},
        {"literal EMPTY_TOKEN", CannedResponse::json(200, tokenAnswer(QStringLiteral("EMPTY_TOKEN"), refreshTokenFor("s"))), "Failed to log in", "Failed to log in"},
        {"401", CannedResponse::text(401, ""), "Invalid credentials", "Unauthorized - invalid credentials"},
        {"500", CannedResponse::text(500, "down"), "Failed to log in", "Failed to log in"},
        {"201", CannedResponse::json(201, tokenAnswer(vetAccessToken(), refreshTokenFor("s"))), "Failed to log in", "Failed to log in"},
    };
    // Stored once for all rows, since no failure may touch them.
    storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
    for (const Case& c : cases) {
        server.on("POST", "/auth/login", c.answer);
        const ScopedLogCapture capture;
        try {
            logIn();
            // Records the failure and goes on, so one bad row does not hide the results of those
            // after it.
            ADD_FAILURE() << c.name << ": signed in";
        } catch (const LogInException& error) {
            EXPECT_EQ(error.message(), c.message) << c.name;
        }
        EXPECT_TRUE(capture->messages().contains(QString::fromUtf8(c.logLine))) << c.name;
        EXPECT_EQ(storedAccess(), QStringLiteral("old-access")) << c.name;
        EXPECT_EQ(storedRefresh(), QStringLiteral("old-refresh")) << c.name;
    }
}

// A roles claim that is missing or not a list is an error that passes through: no verdict, no
// background sign-out, nothing stored.
TEST_F(SignIn, MalformedRolesClaimIsAnErrorNotARefusal) {
    struct Case {
        const char* name;
        Json claims;
    };
    const Case cases[] = {
        {"roles a plain string", {{"exp", 4102444800}, {"realm_access", {{"roles", "VET"}}}}},
        {"roles null", {{"exp", 4102444800}, {"realm_access", {{"roles", nullptr}}}}},
        {"no realm_access", {{"exp", 4102444800}}},
        {"realm_access without roles", {{"exp", 4102444800}, {"realm_access", Json::object()}}},
    };
    // The existing session has to outlive each of these answers, in contrast to a refusal for the
    // role, which removes it.
    storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    for (const Case& c : cases) {
        server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(makeToken(c.claims), refreshTokenFor("s"))));
        try {
            logIn();
            ADD_FAILURE() << c.name << ": signed in";
        } catch (const LogInException&) {
            ADD_FAILURE() << c.name << ": treated as a verdict";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Invalid token: "))) << c.name;
        }
        // A sign-out in the background would go out after the exception. Without letting the event
        // loop run for a while, finding no request would prove nothing.
        pump(std::chrono::milliseconds(20));
        EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/logout")).isEmpty()) << c.name;
        EXPECT_EQ(storedAccess(), QStringLiteral("old-access")) << c.name;
    }
}

// Each role is compared as its text, whatever its kind: one that is no string neither spoils the
// claim nor passes for another.
TEST_F(SignIn, EveryRoleIsComparedAsText) {
    struct Case {
        const char* name;
        Json roles;
        QStringList acceptedRoles;
        bool signsIn;
    };
    // The accepted roles vary along with the claim: the number 5 matches the text "5" and true
    // matches "true". In the second row null and an object are passed over and the third entry
    // grants access.
    const Case cases[] = {
        {"VET beside a number", {"VET", 5}, vetOnly, true},
        {"VET after null and an object", {nullptr, {{"VET", 1}}, "VET"}, vetOnly, true},
        {"a number as its text", {5}, {QStringLiteral("5")}, true},
        {"a boolean as its text", {true}, {QStringLiteral("true")}, true},
        {"VET inside a list is not VET", {{"VET"}}, vetOnly, false},
        {"numbers alone", {5, 7.5}, vetOnly, false},
    };
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    for (const Case& c : cases) {
        // Tokens from a round that signed in would count as an earlier session in the next one,
        // and a refusal would then revoke that session too.
        clearStorage();
        const qsizetype revocationsBefore = server.requestsTo(QStringLiteral("/auth/logout")).size();
        const QString access = makeToken({{"exp", 4102444800}, {"realm_access", {{"roles", c.roles}}}});
        server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(access, refreshTokenFor("s"))));
        try {
            await(authRepository.logIn(LoginRequestClientId::corvane, QStringLiteral("vet@x.org"), QStringLiteral("pw"),
                                       c.acceptedRoles));
            // The outcome is checked on both paths: here a row that should have been refused
            // fails, and in the first handler one that should have signed in.
            EXPECT_TRUE(c.signsIn) << c.name << ": signed in";
        } catch (const LogInUnauthorizedException&) {
            EXPECT_FALSE(c.signsIn) << c.name << ": not authorized";
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
        EXPECT_EQ(storedAccess(), c.signsIn ? std::optional(access) : std::nullopt) << c.name;
        // The refused session's revocation, sent in the background, is the last thing it does.
        if (!c.signsIn) {
            // Waiting also keeps a late request from being counted in the next round.
            EXPECT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/logout")).size() > revocationsBefore; }))
                << c.name;
        }
    }
}

namespace {

// The trace is its frames as the C library names them, each with its address.
bool isStackTrace(const QString& trace) {
    // A frame starts with a visible character and ends with its address in brackets, such as "main
    // [0x55d0c0de]". Static, so the pattern is compiled once for all calls.
    static const QRegularExpression frame(QStringLiteral(R"(^\S.* \[0x[0-9a-f]+\]$)"));
    const QStringList frames = trace.split(QStringLiteral(" | "));
    // Text without a separator is a single frame and fails the minimum of three, so an empty or
    // cut-off trace does not pass.
    return frames.size() >= 3 && std::all_of(frames.begin(), frames.end(), [](const QString& f) { return frame.match(f).hasMatch(); });
}

} // namespace

// Logged with the stack where the failure was caught: frames, never a token or a password, on one line.
TEST_F(SignIn, TransportFailureIsLoggedWithItsStackTraceAndRethrown) {
    const QString password = QStringLiteral("secret-password");
    const struct {
        const char* operation;
        // Takes the repository as an argument because each round builds a new one. The task is
        // awaited within the same statement, while the captured password is still alive.
        std::function<QCoro::Task<>(AuthenticationRepository&)> run;
    } cases[] = {
        {"logIn", [&](AuthenticationRepository& r) { return r.logIn(LoginRequestClientId::corvane, QStringLiteral("u"), password, vetOnly); }},
        {"logOut", [](AuthenticationRepository& r) { return r.logOut(); }},
    };
    for (const auto& c : cases) {
        // Stored again for each round, since a sign-out deletes the tokens even when it fails.
        // Without a stored refresh token logOut() would send nothing and so could not fail.
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        // Shares the storage of the fixture but points at a closed port, so the failure comes from
        // the connection and not from an answer.
        AuthenticationRepository unreachable(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), SecureStorage(storageService));
        const ScopedLogCapture capture;
        EXPECT_THROW(await(c.run(unreachable)), ClientException) << c.operation;
        const QStringList lines = capture->messagesOf(QStringLiteral("AuthenticationStatus"));
        // The lines before the failure differ between the operations, so its position is searched
        // for instead of assumed.
        const qsizetype caught = lines.indexOf(QRegularExpression(QStringLiteral("^ClientException caught: .*")));
        ASSERT_GE(caught, 0) << c.operation << ": " << lines.join('\n').toStdString();
        // value() gives an empty string when the failure was the last line, and the prefix check
        // then reports it.
        const QString traceLine = lines.value(caught + 1);
        ASSERT_TRUE(traceLine.startsWith(QStringLiteral("Stacktrace: "))) << c.operation;
        // "Stacktrace: " is 12 characters long; the frames follow it.
        EXPECT_TRUE(isStackTrace(traceLine.mid(12))) << c.operation << ": " << traceLine.toStdString();
        // The trace has to fit into one log message, however deep the stack was.
        EXPECT_LE(traceLine.size(), Logger::maxMessageLength) << c.operation;
        for (const QString& secret : {password, vetAccessToken(), refreshTokenFor("s1")})
            EXPECT_FALSE(capture->text().contains(secret)) << c.operation;
    }
}

// An access token goes into a header as it is: one with a line break or any other character a
// JSON Web Token never has is malformed, whether sign-in or refresh brings it, and is never stored.
TEST_F(SignIn, TokensOutsideTheWebTokenAlphabetAreMalformedAndNeverStored) {
    // Each of these starts with a complete valid token, so the added characters are the one reason
    // to refuse it.
    const QString injecting = vetAccessToken() + QStringLiteral("\r\nX-Injected: 1");
    const QString withNul = vetAccessToken() + QChar(0) + QStringLiteral("x");
    const QString withBlank = vetAccessToken() + QStringLiteral(" x");
    // Carries the role that the refresh accepts; otherwise the call could fail on the role and
    // never show that the characters are checked.
    const QString adminInjecting = makeToken({{"exp", 4102444800}, {"role", "ADMIN"}}) + QStringLiteral("\r\nX: 1");
    // Both callables are named variables, because the cases hold references to them and they must
    // live as long as the table.
    const std::function<void()> signIn = [this] { logIn(); };
    const std::function<void()> refresh = [this] { await(authRepository.refresh({QStringLiteral("ADMIN")})); };
    struct Case {
        const char* name;
        QByteArray path;
        QString accessToken;
        const std::function<void()>& call;
    };
    const Case cases[] = {
        {"sign-in, CR LF", "/auth/login", injecting, signIn},
        {"sign-in, NUL", "/auth/login", withNul, signIn},
        {"sign-in, blank", "/auth/login", withBlank, signIn},
        {"refresh, CR LF", "/auth/refresh", adminInjecting, refresh},
    };
    // Each row must leave these in place, for a sign-in as well as for a refresh.
    storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
    for (const Case& c : cases) {
        server.on("POST", QString::fromLatin1(c.path), CannedResponse::json(200, tokenAnswer(c.accessToken, refreshTokenFor("s"))));
        EXPECT_THROW(c.call(), TokenFormatException) << c.name;
        EXPECT_EQ(storedAccess(), QStringLiteral("old-access")) << c.name;
        EXPECT_EQ(storedRefresh(), QStringLiteral("old-refresh")) << c.name;
    }
}

// A sign-in still waiting when the repository goes ends there, logged through the repository's own
// members, which are still whole.
TEST_F(SignIn, WaitingWhenTheRepositoryGoesFailsBeforeItIsGone) {
    // The server takes the request and never answers, so the sign-in stays suspended for as long
    // as the repository exists.
    server.on("POST", "/auth/login", CannedResponse::silent());
    // Held by pointer, so the test chooses the moment of destruction while the coroutine is still
    // waiting.
    auto doomed = std::make_unique<AuthenticationRepository>(server.baseUrl().toString(), SecureStorage(storageService));
    std::optional<QString> failure;
    // The lambda captures nothing, because the closure is gone at the end of this statement while
    // its coroutine lives on. What it needs comes in as parameters, which are kept in the
    // coroutine's frame and refer to variables of the test. The returned task is dropped: a QCoro
    // task starts at once and continues without its handle.
    [](AuthenticationRepository& repository, std::optional<QString>& outcome) -> QCoro::Task<> {
        try {
            auto signingIn = repository.logIn(LoginRequestClientId::corvane, QStringLiteral("u"), QStringLiteral("p"), vetOnly);
            co_await std::move(signingIn);
            outcome = QStringLiteral("signed in");
        } catch (const ClientException& error) {
            outcome = error.message();
        }
    }(*doomed, failure);
    // The request has to be on its way first; otherwise the destruction would meet a sign-in that
    // had not yet begun to wait.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    const ScopedLogCapture capture;
    doomed.reset();
    // No event loop runs between the reset and this check, so the waiting coroutine must have been
    // resumed and finished inside the destructor.
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith(QStringLiteral("Request abandoned: "))) << failure->toStdString();
    EXPECT_TRUE(capture->text().contains(QStringLiteral("ClientException caught: Request abandoned: ")))
        << capture->text().toStdString();
    EXPECT_EQ(storedAccess(), std::nullopt);
}

// Tests of refresh(), which judges the single "role" claim of the new token against the roles it
// is given.
class Refresh : public RepositoryFixture {};

TEST_F(Refresh, AcceptedRoleStoresTheNewTokens) {
    storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
    const QString access = makeToken({{"exp", 4102444800}, {"role", "ADMIN"}});
    server.on("POST", "/auth/refresh", CannedResponse::json(200, tokenAnswer(access, QStringLiteral("new-refresh"))));
    // Unlike the list under realm_access that a sign-in reads, this token has just a "role" claim,
    // and that is enough here.
    await(authRepository.refresh({QStringLiteral("ADMIN")}));
    // The request carries the refresh token that was stored before the call, not the one that the
    // answer brings.
    EXPECT_EQ(server.requests()[0].body, QByteArray(R"({"refreshToken":"old-refresh"})"));
    EXPECT_EQ(storedAccess(), access);
    EXPECT_EQ(storedRefresh(), QStringLiteral("new-refresh"));
}

TEST_F(Refresh, FailuresKeepTheOldTokens) {
    storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
    // Two tokens that can be read but are not accepted: one without a role, the other with VET
    // where ADMIN is asked for.
    const auto noRole = CannedResponse::json(200, tokenAnswer(makeToken({{"exp", 4102444800}}), QStringLiteral("r")));
    const auto vetRole = CannedResponse::json(200, tokenAnswer(vetAccessToken(), QStringLiteral("r")));
    server.on("POST", "/auth/refresh", noRole);
    // A refused role, a 401, another failure status and an answer without an access token are told
    // apart by type, so a caller can react to each. The last one surfaces as the exception of a
    // failed sign-in.
    EXPECT_THROW(await(authRepository.refresh({QStringLiteral("ADMIN")})), RefreshUnauthorizedException);
    server.on("POST", "/auth/refresh", vetRole);
    EXPECT_THROW(await(authRepository.refresh({QStringLiteral("ADMIN")})), RefreshUnauthorizedException);
    server.on("POST", "/auth/refresh", CannedResponse::text(401, ""));
    EXPECT_THROW(await(authRepository.refresh({QStringLiteral("ADMIN")})), RefreshInvalidRefreshTokenException);
    server.on("POST", "/auth/refresh", CannedResponse::text(502, ""));
    EXPECT_THROW(await(authRepository.refresh({QStringLiteral("ADMIN")})), RefreshFailedException);
    server.on("POST", "/auth/refresh", CannedResponse::json(200, tokenAnswer(std::nullopt, QStringLiteral("r"))));
    EXPECT_THROW(await(authRepository.refresh({QStringLiteral("ADMIN")})), LogInFailedException);
    // Checked once after five failures: nothing in between stores the old tokens again, so a
    // single failure that touched them would show here. A refused refresh thus keeps the session,
    // whereas a refused sign-in ends it.
    EXPECT_EQ(storedAccess(), QStringLiteral("old-access"));
    EXPECT_EQ(storedRefresh(), QStringLiteral("old-refresh"));
}

// A "role" that is not text is no accepted role: refused like a missing one, with only the claims logged.
TEST_F(Refresh, ARoleThatIsNotTextIsRefusedQuietly) {
    storeTokens(QStringLiteral("old-access"), QStringLiteral("old-refresh"));
    const struct {
        Json role;
        // The claims as the log has to show them: names and texts without quotes, lists and
        // objects written out.
        const char* claimsText;
    } cases[] = {
        {nullptr, "{exp: 4102444800, role: null}"},
        {Json::array({"ADMIN"}), "{exp: 4102444800, role: [ADMIN]}"},
        {Json::object({{"ADMIN", true}}), "{exp: 4102444800, role: {ADMIN: true}}"},
        {1, "{exp: 4102444800, role: 1}"},
    };
    for (const auto& c : cases) {
        server.on("POST", "/auth/refresh",
                  CannedResponse::json(200, tokenAnswer(makeToken({{"exp", 4102444800}, {"role", c.role}}), QStringLiteral("r"))));
        const ScopedLogCapture capture;
        // "1" is among the accepted roles, so the row with the number 1 would pass if roles were
        // compared as text, the way a sign-in does it. Nor may ADMIN be found inside the list or
        // the object.
        EXPECT_THROW(await(authRepository.refresh({QStringLiteral("ADMIN"), QStringLiteral("1")})),
                     RefreshUnauthorizedException)
            << c.role.dump();
        // The complete list for the call is this single line, so a refusal adds no error of its
        // own to the log.
        EXPECT_EQ(capture->messagesOf(QStringLiteral("AuthenticationStatus")),
                  QStringList{QStringLiteral("New access token: ") + QString::fromUtf8(c.claimsText)})
            << c.role.dump();
        EXPECT_EQ(storedAccess(), QStringLiteral("old-access")) << c.role.dump();
        EXPECT_EQ(storedRefresh(), QStringLiteral("old-refresh")) << c.role.dump();
    }
}

TEST_F(Refresh, WithoutStoredRefreshTokenSendsNothing) {
    try {
        await(authRepository.refresh({QStringLiteral("ADMIN")}));
        FAIL() << "expected an exception";
    } catch (const AuthenticationException&) {
        FAIL() << "expected the general exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.toString(), QStringLiteral("Exception: No refresh token found"));
    }
    // The missing token is noticed before any request is made.
    EXPECT_TRUE(server.requests().isEmpty());
}

// Tests of logOut(), of the revocations it keeps when the service cannot be reached, and of the
// tokens held in memory.
class SignOut : public RepositoryFixture {};

TEST_F(SignOut, WithoutRefreshTokenDeletesOnlyTheAccessToken) {
    // Written straight to storage, as storeTokens() would store a refresh token too. With no
    // refresh token there is nothing to revoke, so the sign-out stays local.
    await(storage.write(AuthenticationRepository::accessTokenKey, QStringLiteral("a")));
    const ScopedLogCapture capture;
    await(authRepository.logOut());
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(capture->messagesOf(QStringLiteral("AuthenticationStatus")),
              QStringList({"No refresh token found, deleting access token"}));
}

TEST_F(SignOut, DeletesBothTokensWhateverTheStatus) {
    // Every answer ends in a warning, 200 included, and none of them keeps the tokens; 401 and 403
    // have texts of their own.
    const std::pair<int, const char*> cases[] = {
        {200, "Unexpected status code: 200"}, {204, "Unexpected status code: 204"},
        {401, "Invalid refresh token"},        {403, "Missing refresh token"},
        {500, "Unexpected status code: 500"},
    };
    for (const auto& [status, warning] : cases) {
        // The sign-out of the round before deleted both, so each round needs new ones.
        storeTokens(QStringLiteral("a"), QStringLiteral("r"));
        server.on("DELETE", "/auth/logout", CannedResponse::text(status, ""));
        const ScopedLogCapture capture;
        await(authRepository.logOut());
        EXPECT_EQ(storedAccess(), std::nullopt) << status;
        EXPECT_EQ(storedRefresh(), std::nullopt) << status;
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(capture->records().empty());
        EXPECT_EQ(capture->records().back().level, spdlog::level::warn);
        EXPECT_EQ(capture->records().back().message, QString::fromUtf8(warning));
    }
}

// A shared computer must not stay signed in because the revocation died on the way.
TEST_F(SignOut, TransportFailureStillDeletesTheTokensAndRethrows) {
    storeTokens(QStringLiteral("a"), QStringLiteral("r"));
    AuthenticationRepository unreachable(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), SecureStorage(storageService));
    const ScopedLogCapture capture;
    EXPECT_THROW(await(unreachable.logOut()), ClientException);
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_EQ(storedRefresh(), std::nullopt);
    EXPECT_TRUE(capture->messagesOf(QStringLiteral("AuthenticationStatus")).value(0).startsWith(QStringLiteral("ClientException caught: ")));

    // The second kind of failure: the request arrives, but the connection closes in the middle of
    // the answer. The tokens are stored again, as the first half has deleted them.
    storeTokens(QStringLiteral("a"), QStringLiteral("r"));
    server.on("DELETE", "/auth/logout", CannedResponse::closingMidAnswer());
    EXPECT_THROW(await(authRepository.logOut()), ClientException);
    // Proves that the request reached the server with the right token, so the exception comes from
    // the broken answer.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/logout")).value(0).body, QByteArray(R"({"refreshToken":"r"})"));
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_EQ(storedRefresh(), std::nullopt);
}

// A sign-out the service could not hear is kept apart from the tokens and sent, to the sign-out alone,
// once the service answers again; any answer ends it.
TEST_F(SignOut, ARevocationThatCannotBeSentIsKeptUntilTheServiceAnswers) {
    ServiceReachability reachability;
    // Connected before the sign-out, so that the repository takes part when the service is noted
    // as unreachable and then as answering.
    authRepository.reportReachability(reachability);
    const QString refresh = refreshTokenFor("s1");
    // Reads the stored list of unsent revocations afresh at each call. A missing entry becomes an
    // empty string, so contains() is simply false.
    const auto kept = [&] { return stored(PendingRevocations::key).value_or(QString()); };
    storeTokens(vetAccessToken(), refresh);
    // The connection is dropped without an answer, which the client reports as an exception and
    // not as a status.
    server.on("DELETE", "/auth/logout", CannedResponse::hangingUp());
    EXPECT_THROW(await(authRepository.logOut()), ClientException);
    EXPECT_EQ(storedRefresh(), std::nullopt);
    // The caller gets the exception without waiting for the entry to be written, so it is polled
    // for.
    ASSERT_TRUE(waitUntil([&] { return kept().contains(refresh); }));

    // Other routes answer while the sign-out route still hangs up. Successful calls there must not
    // be mistaken for a delivered revocation, so the entry has to survive them.
    server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(vetAccessToken(), refreshTokenFor("s2"))));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    await(authRepository.logIn(LoginRequestClientId::corvane, QStringLiteral("vet@x.org"), QStringLiteral("p"), vetOnly));
    await(authRepository.getSessionList());
    // Time for an attempt that the calls above may have set off to run and fail.
    pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(kept().contains(refresh)) << "ended while the sign-out still goes unanswered";

    // A refusal is an answer too: the service has heard the sign-out, so the entry is dropped even
    // on a 401.
    server.on("DELETE", "/auth/logout", CannedResponse::json(401, ""));
    // The two notes together form the change from unreachable to answering that has the kept
    // revocation sent.
    reachability.noteUnreachable(QStringLiteral("authentication"));
    reachability.noteAnswered(QStringLiteral("authentication"));
    // The entry must be gone altogether, not left behind as an empty list.
    ASSERT_TRUE(waitUntil([&] { return !stored(PendingRevocations::key); }));
    const QList<RecordedRequest> logouts = server.requestsTo(QStringLiteral("/auth/logout"));
    // The first attempt failed and a later one was answered; attempts in between may add to the
    // count, so there is no upper limit.
    ASSERT_GE(logouts.size(), 2);
    EXPECT_EQ(logouts.back().body, R"({"refreshToken":")" + refresh.toUtf8() + R"("})");
    // The signed-out refresh token may travel to the sign-out route alone, so the body and the
    // authorization header of each other request are searched for it.
    for (const RecordedRequest& request : server.requests()) {
        if (request.target == QStringLiteral("/auth/logout"))
            continue;
        SCOPED_TRACE(request.target.toStdString());
        EXPECT_FALSE(request.body.contains(refresh.toUtf8()));
        EXPECT_FALSE(request.header("authorization").contains(refresh.toUtf8()));
    }
    EXPECT_EQ(storedRefresh(), refreshTokenFor("s2")) << "the new sign-in stays";
}

TEST_F(SignOut, AStartWithAKeptRevocationSendsItBeforeAnythingElse) {
    // Differs from the token of the current session, so the bodies show which of the two was
    // revoked.
    const QString old = refreshTokenFor("old");
    // The entry is a JSON list of refresh tokens, written here by hand as an earlier run would
    // have left it.
    await(storage.write(PendingRevocations::key, QStringLiteral(R"(["%1"])").arg(old)));
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"u1","email":"vet@x.org"})"));
    // Built after the entry is in storage, because the test is about a repository that finds one
    // when it starts.
    AuthenticationRepository starting(server.baseUrl().toString(), SecureStorage(storageService));
    UserRepository users(starting, server.baseUrl().toString());
    EXPECT_EQ(await(users.getUser()).id, QStringLiteral("u1"));
    ASSERT_TRUE(waitUntil([&] { return !stored(PendingRevocations::key); }));
    const QList<RecordedRequest>& sent = server.requests();
    // Fatal, as the entries are read by index. Exactly two requests: the revocation is sent once,
    // and the profile is asked for once.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].target, QStringLiteral("/auth/logout"));
    EXPECT_EQ(sent[0].body, R"({"refreshToken":")" + old.toUtf8() + R"("})");
    // The profile request has to come second although the test asked for the profile right away.
    EXPECT_EQ(sent[1].target, QStringLiteral("/user/profile"));
    EXPECT_EQ(storedRefresh(), refreshTokenFor("s1"));
}

// Read once: a request does not go back to the keychain, and what the repository writes goes to both.
TEST_F(SignOut, TheTokensAreReadOnceAndWrittenThrough) {
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    // The first read takes the access token from storage; from here on the copy in memory has to
    // serve.
    EXPECT_EQ(await(authRepository.getAccessToken()), vetAccessToken());
    // Removed behind the repository's back. If a later call went to storage again, it would find
    // nothing and send no valid header.
    await(storage.remove(AuthenticationRepository::accessTokenKey));
    await(storage.remove(AuthenticationRepository::refreshTokenKey));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    await(authRepository.getSessionList());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/sessions")).value(0).header("authorization"),
              "Bearer " + vetAccessToken().toUtf8());
    // The session id is derived from the refresh token, so it too must come from memory now.
    EXPECT_EQ(await(authRepository.getSessionId()), QStringLiteral("s1"));

    const QString adminToken = makeToken({{"exp", 4102444800}, {"role", "ADMIN"}});
    server.on("POST", "/auth/refresh", CannedResponse::json(200, tokenAnswer(adminToken, refreshTokenFor("s2"))));
    await(authRepository.refresh({QStringLiteral("ADMIN")}));
    // The two halves of writing through: storage has the new access token although it was emptied
    // before, and the repository itself hands out the new refresh token.
    EXPECT_EQ(storedAccess(), adminToken);
    EXPECT_EQ(await(authRepository.getRefreshToken()), refreshTokenFor("s2"));
}

// Runs a whole session under a single log capture.
class Secrets : public RepositoryFixture {};

TEST_F(Secrets, NoLogLineCarriesThePasswordOrATokenOverAWholeSession) {
    const QString password = QStringLiteral("Secret-Password-42");
    const QString access = vetAccessToken();
    const QString refresh = refreshTokenFor("s9");
    const QString refreshedAccess = makeToken({{"exp", 4102444800}, {"role", "ADMIN"}, {"n", 2}});
    server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(access, refresh)));
    const QString refreshTwo = refreshTokenFor("s10");
    server.on("POST", "/auth/refresh", CannedResponse::json(200, tokenAnswer(refreshedAccess, refreshTwo)));
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"u1","email":"vet@x.org"})"));
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    // Stays open from the sign-in to the sign-out, so lines written between the calls are searched
    // as well.
    const ScopedLogCapture capture;
    await(authRepository.logIn(LoginRequestClientId::corvane, QStringLiteral("vet@x.org"), password, vetOnly));
    await(userRepository.getUser());
    await(authRepository.refresh({QStringLiteral("ADMIN")}));
    await(authRepository.getSessionId());
    await(authRepository.logOut());
    const QString log = capture->text();
    // Guards against an empty success: with nothing logged, no secret could be found either.
    EXPECT_GT(capture->records().size(), 10u);
    for (const QString& secret : {password, access, refresh, refreshedAccess, refreshTwo})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    // The header, payload and signature are searched for one by one, as a line with only one part
    // of the token would pass the check for the whole.
    for (const QString& part : access.split(QLatin1Char('.')))
        EXPECT_FALSE(log.contains(part)) << part.toStdString();
}
