/*
 * Runs the devserver as a separate process and judges it from outside: by its HTTP answers, its
 * exit code and what it prints. The fixture tests begin with a server already running on a
 * temporary database; a test that needs other arguments stops that server first and then starts
 * its own. Output is compared as whole lines or by counting fragments, with the helpers in the
 * anonymous namespace. The command line test uses no fixture, because none of its processes may
 * get as far as listening.
 */
#include "devserver_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

using namespace corvane::devserver::test;

namespace {

class DevserverLifecycle : public DevserverTest {};
class DevserverBadInput : public DevserverTest {};
class DevserverOutput : public DevserverTest {};

// Splits at line feeds. A final line feed adds no empty entry, so "a\nb\n" gives two lines and
// back() is the last line printed. Empty text gives an empty list, on which back() must not be
// called.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Matches a whole line, not a fragment: a log line with a query string or anything else attached
// does not count as the expected one.
bool hasLine(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = linesOf(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Counts matches that do not overlap, as the search resumes behind each hit: "aa" occurs once in
// "aaa". The part must not be empty, or the position would never advance and the loop would not
// end.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The same token with its payload replaced: a forgery that keeps the original signature.
std::string withClaims(const std::string& token, const json& claims) {
    // The header ends at the first dot and the signature starts at the last, so "h.p.s" becomes
    // "h." plus the new payload plus ".s".
    const auto first = token.find('.');
    const auto last = token.rfind('.');
    return token.substr(0, first + 1) + toBase64Url(claims.dump()) + token.substr(last);
}

// Changes the first character of the signature, because the last Base64 character can carry unused
// bits, and a change there might decode to the same bytes. 'A' becomes 'B' and anything else
// becomes 'A', so the result differs in every case and stays within the alphabet.
std::string withAlteredSignature(std::string token) {
    char& c = token[token.rfind('.') + 1];
    c = c == 'A' ? 'B' : 'A';
    return token;
}

} // namespace

TEST_F(DevserverLifecycle, DataSurvivesARestartAndResetClearsIt) {
    signUp("new@corvane.test", "newbie", "New-password-3");
    ASSERT_EQ(statusOf(postJson("/registration/verify-email",
                                {{"verificationToken", verificationTokenFor("new@corvane.test")}})),
              200);
    const SignIn vet = signIn(vetEmail, vetPassword);
    ASSERT_EQ(stopServer(), 0);

    // No arguments: the server comes up on the data that the stopped process left. The access
    // token was issued before the stop, so it passes only if everything needed to check it was
    // stored.
    startServer({});
    EXPECT_EQ(statusOf(send("GET", "/user/profile", {}, bearer(vet.accessToken))), 200)
        << "the signing secret or the session did not survive";
    EXPECT_EQ(statusOf(postJson("/auth/refresh", {{"refreshToken", vet.refreshToken}})), 200);
    EXPECT_EQ(statusOf(postLogin("newbie", "New-password-3")), 200);
    // A first start prints two such lines, as ConsoleShowsRequestsButNoPasswordsOrTokens expects,
    // so zero here means that the existing accounts were found.
    EXPECT_EQ(occurrences(serverOutput(), "seeded account"), 0u) << "seeded again over existing data";
    ASSERT_EQ(stopServer(), 0);

    startServer({"--reset"});
    // After a reset the old token and the account that signed up are both refused, while the
    // seeded account can sign in again: the data is cleared and then seeded anew.
    EXPECT_EQ(statusOf(send("GET", "/user/profile", {}, bearer(vet.accessToken))), 401);
    EXPECT_EQ(statusOf(postLogin("newbie", "New-password-3")), 401);
    EXPECT_EQ(statusOf(postLogin(vetEmail, vetPassword)), 200);
}

TEST_F(DevserverLifecycle, InterruptAndTerminateStopTheServerCleanly) {
    // Each round ends by starting a server, which gives the next signal something to stop. Exit
    // code 0 shows that the process handled the signal and returned, as a process killed by it
    // would have no normal exit code.
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        EXPECT_EQ(stopServer(signalNumber), 0) << "signal " << signalNumber;
        EXPECT_EQ(linesOf(serverOutput()).back(), "stopping");
        startServer({});
    }
}

TEST_F(DevserverLifecycle, ASecondServerCannotTakeTheSamePort) {
    const std::filesystem::path errors = _directory / "second-stderr.txt";
    // The second server gets a database of its own, so the port is the one thing the two compete
    // for and the failure can be put down to it.
    DevserverProcess second(
        {"--port", std::to_string(_server->port()), "--db", (_directory / "second.sqlite").string()}, errors);
    EXPECT_FALSE(second.listening());
    // A port that cannot be bound exits with 1, apart from the 2 that bad arguments give. The
    // error file is read after stop(), when the process has finished writing.
    EXPECT_EQ(second.stop(), 1);
    std::ifstream stream(errors);
    const std::string message((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("cannot bind 127.0.0.1:" + std::to_string(_server->port())), std::string::npos) << message;
    EXPECT_EQ(statusOf(postLogin(vetEmail, vetPassword)), 200) << "the first server stopped answering";
}

TEST_F(DevserverBadInput, EachAnswersWithAShortTextStatus) {
    const SignIn vet = signIn(vetEmail, vetPassword);
    // Claims the server really issued, with just the role raised. Combined with the original
    // signature further down, they must fail on the signature and not on their form.
    json forged = claimsOf(vet.accessToken);
    forged["role"] = "ADMIN";
    const httplib::Headers valid = bearer(vet.accessToken);
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
        int status;
    };
    // Each row is one request with one defect. The oversized body is 70 * 1024 = 71680 blanks plus
    // "{}", above the limit of 65536 bytes; blanks before a JSON value are legal, so size is the
    // reason for the 413. Sign-out tells a missing or empty token (403) from one of the wrong type
    // (400).
    const Case cases[] = {
        {"malformed JSON", "POST", "/auth/login", R"({"clientId":"corvane","username":)", {}, 400},
        {"not an object", "POST", "/auth/login", R"(["corvane","drvet","VetPassword1"])", {}, 400},
        {"missing field", "POST", "/auth/login", R"({"clientId":"corvane","username":"drvet"})", {}, 400},
        {"wrong type", "POST", "/auth/login", R"({"clientId":"corvane","username":"drvet","password":1})", {}, 400},
        {"body over 64 KiB", "POST", "/auth/login", std::string(70 * 1024, ' ') + "{}", {}, 413},
        {"unknown path", "GET", "/auth/nothing", "", {}, 404},
        {"wrong method", "GET", "/auth/login", "", {}, 405},
        {"wrong method on a session", "POST", "/auth/sessions/abc", "", valid, 405},
        {"wrong method on the profile", "PATCH", "/user/profile", R"({"displayName":"x"})", valid, 405},
        {"sign-out without body", "DELETE", "/auth/logout", "", {}, 403},
        {"sign-out with empty token", "DELETE", "/auth/logout", R"({"refreshToken":""})", {}, 403},
        {"sign-out token of wrong type", "DELETE", "/auth/logout", R"({"refreshToken":7})", {}, 400},
        {"refresh with a non-token", "POST", "/auth/refresh", R"({"refreshToken":"a.b.c"})", {}, 401},
        {"refresh with the access token", "POST", "/auth/refresh", json{{"refreshToken", vet.accessToken}}.dump(),
         {}, 401},
        {"no access token", "GET", "/auth/sessions", "", {}, 401},
        {"not a bearer token", "GET", "/auth/sessions", "", {{"Authorization", "Basic " + vet.accessToken}}, 401},
        {"tampered signature", "GET", "/auth/sessions", "", bearer(withAlteredSignature(vet.accessToken)), 401},
        {"forged claims", "GET", "/user/profile", "", bearer(withClaims(vet.accessToken, forged)), 401},
        {"refresh token as bearer", "GET", "/user/profile", "", bearer(vet.refreshToken), 401},
        {"empty new display name", "PUT", "/user/profile", R"({"displayName":""})", valid, 400},
        {"display name of wrong type", "PUT", "/user/profile", R"({"displayName":5})", valid, 400},
        {"verification token of wrong type", "POST", "/registration/verify-email", R"({"verificationToken":5})", {},
         400},
        {"sign-up without password", "POST", "/registration/sign-up",
         R"({"clientId":"corvane","email":"a@b.c","username":"ab","firstName":"A","lastName":"B"})", {}, 400},
        {"sign-up with empty email", "POST", "/registration/sign-up",
         R"({"clientId":"corvane","email":"","username":"ab","firstName":"A","lastName":"B","password":"p"})", {},
         400},
        {"password change without confirmation", "POST", "/auth/change-password",
         R"({"currentPassword":"VetPassword1","newPassword":"n"})", valid, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = send(c.method, c.path, c.body, c.headers);
        // Fatal, because the next lines dereference the result, which holds no response if the
        // request itself failed.
        ASSERT_EQ(statusOf(result), c.status);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain");
        EXPECT_FALSE(result->body.empty());
        EXPECT_LT(result->body.size(), 100u);
    }
    // Only the session from the sign-in at the top may exist: the refused sign-ins opened none,
    // and the refused refreshes and sign-outs ended none.
    EXPECT_EQ(sessionsOf(vet.accessToken).size(), 1u) << "bad input changed the server's state";
}

TEST_F(DevserverBadInput, ExpiredAccessTokenIsRefusedWhileItsSessionLives) {
    // The lifetime of access tokens is set on the command line, so the running server has to make
    // way for one with a lifetime of one second.
    ASSERT_EQ(stopServer(), 0);
    startServer({"--access-ttl", "1"});
    const auto answer = postLogin(vetEmail, vetPassword);
    ASSERT_EQ(statusOf(answer), 200);
    const json tokens = json::parse(answer->body);
    EXPECT_EQ(tokens.at("expiresIn"), 1);
    const std::string accessToken = tokens.at("accessToken");
    // The claim counts seconds and the clock milliseconds, so 1700000000 becomes 1700000000000,
    // which needs 64 bits. The loop below goes on while both are equal and so ends strictly after
    // the expiry.
    const std::int64_t expiresAtMs = claimsOf(accessToken).at("exp").get<std::int64_t>() * 1000;
    while (nowMs() <= expiresAtMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    EXPECT_EQ(statusOf(send("GET", "/user/profile", {}, bearer(accessToken))), 401);
    // The refresh token still works, so the 401 above came from the age of the access token and
    // not from a lost session.
    EXPECT_EQ(statusOf(postJson("/auth/refresh", {{"refreshToken", tokens.at("refreshToken")}})), 200);
}

TEST_F(DevserverOutput, ConsoleShowsRequestsButNoPasswordsOrTokens) {
    // Everything that must not show up in either stream; the tokens are added as they are issued.
    // The verification token is left out on purpose, as the console has to show it once.
    std::vector<std::string> secrets{vetPassword, ownerPassword, "New-password-3", "owner-password-2", "query-secret"};
    const auto keep = [&](const SignIn& session) {
        secrets.push_back(session.accessToken);
        secrets.push_back(session.refreshToken);
    };
    const SignIn vet = signIn(vetEmail, vetPassword);
    keep(vet);
    const auto refreshed = postJson("/auth/refresh", {{"refreshToken", vet.refreshToken}});
    ASSERT_EQ(statusOf(refreshed), 200);
    const json renewed = json::parse(refreshed->body);
    // keep() reads just the two tokens; the session id is there to complete the struct.
    keep({renewed.at("accessToken").get<std::string>(), renewed.at("refreshToken").get<std::string>(), vet.sessionId});
    const SignIn owner = signIn(ownerEmail, ownerPassword);
    keep(owner);
    ASSERT_EQ(statusOf(postJson("/auth/change-password",
                                {{"currentPassword", ownerPassword},
                                 {"newPassword", "owner-password-2"},
                                 {"confirmPassword", "owner-password-2"}},
                                bearer(owner.accessToken))),
              201);
    signUp("new@corvane.test", "newbie", "New-password-3");
    const std::string verificationToken = verificationTokenFor("new@corvane.test");
    ASSERT_EQ(statusOf(postJson("/registration/verify-email", {{"verificationToken", verificationToken}})), 200);
    keep(signIn("new@corvane.test", "New-password-3"));
    // The query string carries one of the secrets. The log has to drop it and still show the line
    // "GET /auth/sessions 200".
    ASSERT_EQ(statusOf(send("GET", "/auth/sessions?probe=query-secret", {}, bearer(vet.accessToken))), 200);
    // Decoded, the path holds line feeds around "GET /forged 200". Written to the log as it is, it
    // would produce a line that looks like a request of its own, which is checked for below.
    ASSERT_EQ(statusOf(send("DELETE", "/auth/sessions/x%0aGET%20/forged%20200%0a", {}, bearer(vet.accessToken))), 404);
    ASSERT_EQ(statusOf(send("DELETE", "/auth/logout", json{{"refreshToken", renewed.at("refreshToken")}}.dump())), 200);
    // The output is read after the process has ended, so a line written late cannot escape the
    // search.
    ASSERT_EQ(stopServer(), 0);

    const std::string output = serverOutput();
    const std::string errors = serverErrors();
    for (const std::string& secret : secrets) {
        EXPECT_EQ(output.find(secret), std::string::npos) << "standard output shows " << secret;
        EXPECT_EQ(errors.find(secret), std::string::npos) << "standard error shows " << secret;
    }
    for (const char* line : {"POST /auth/login 200", "POST /auth/refresh 200", "POST /auth/change-password 201",
                             "POST /registration/sign-up 201", "GET /auth/sessions 200", "DELETE /auth/logout 200"})
        EXPECT_TRUE(hasLine(output, line)) << "no access log line " << line;
    EXPECT_TRUE(hasLine(output, "corvane-devserver binds to 127.0.0.1 only"));
    EXPECT_FALSE(hasLine(output, "GET /forged 200")) << "a request path wrote a line of its own";
    // Exactly once: the token is shown to be picked up from the console, and the request that uses
    // it must not log it again.
    EXPECT_EQ(occurrences(output, verificationToken), 1u);
    EXPECT_EQ(occurrences(output, "seeded account"), 2u);
}

TEST_F(DevserverOutput, AnswersAreNeverCompressed) {
    const SignIn vet = signIn(vetEmail, vetPassword);
    httplib::Client client("127.0.0.1", _server->port());
    client.set_read_timeout(patience);
    // With decompression on, the client would unpack a body before the test sees it, and the check
    // of the first character could not tell the difference.
    client.set_decompress(false);
    const httplib::Headers headers{{"Accept-Encoding", "gzip, deflate, br"},
                                   {"Authorization", "Bearer " + vet.accessToken}};
    for (const char* path : {"/appcast.xml", "/auth/sessions", "/user/profile"}) {
        const auto result = client.Get(path, headers);
        ASSERT_EQ(statusOf(result), 200) << path;
        ASSERT_FALSE(result->body.empty()) << path;
        EXPECT_FALSE(result->has_header("Content-Encoding")) << path;
        // XML starts with '<' and JSON here with '[' or '{', whereas compressed data would start
        // with some other byte. front() needs the check for an empty body above.
        EXPECT_NE(std::string("<[{").find(result->body.front()), std::string::npos) << path;
    }
}

TEST_F(DevserverOutput, UpdateFeedOffersTheConfiguredVersion) {
    struct Case {
        std::vector<std::string> arguments;
        std::string version;
    };
    // The first row passes no option and so pins the default version; the second shows that the
    // option replaces it in the title and in the version element.
    const Case cases[] = {{{}, "0.1.0"}, {{"--feed-version", "2.13.4"}, "2.13.4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(stopServer(), 0);
        startServer(c.arguments);
        const auto result = send("GET", "/appcast.xml");
        ASSERT_EQ(statusOf(result), 200);
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/rss+xml");
        const std::string& feed = result->body;
        EXPECT_NE(feed.find(R"(<rss version="2.0">)"), std::string::npos);
        EXPECT_EQ(occurrences(feed, "<item>"), 1u);
        EXPECT_EQ(occurrences(feed, "<title>Corvane " + c.version + "</title>"), 1u);
        EXPECT_EQ(occurrences(feed, "<version>" + c.version + "</version>"), 1u);
        EXPECT_EQ(occurrences(feed, "<link>https://corvane.example/download</link>"), 1u);
    }
}

TEST(DevserverCommandLine, BadArgumentsPrintUsageAndExit2) {
    const std::filesystem::path directory = makeTemporaryDirectory();
    const std::string database = (directory / "untouched.sqlite").string();
    // Values just outside what is accepted: 65536 is one above the highest port, "1.2" lacks the
    // third number, 1.5 is not whole, and a lifetime of 0 is refused. One row gives an option
    // without its value, another an unknown option.
    const std::vector<std::string> cases[] = {
        {"--port", "http"}, {"--port", "65536"},      {"--port", "-1"},           {"--port"},
        {"--verbose"},      {"--access-ttl", "0"},    {"--refresh-ttl", "1.5"},   {"--feed-version", "1.2"},
        {"--db", ""},       {"--feed-version", "1.2.3-beta"},
    };
    for (const std::vector<std::string>& bad : cases) {
        // The bad argument follows a complete valid set, so it alone can cause the refusal. For
        // the port row the list reads --port 0 --db path --port http.
        std::vector<std::string> arguments{"--port", "0", "--db", database};
        arguments.insert(arguments.end(), bad.begin(), bad.end());
        const std::filesystem::path errors = directory / "stderr.txt";
        // All runs share one error file; removing it keeps the first line read below from being
        // that of an earlier run.
        std::filesystem::remove(errors);
        DevserverProcess process(arguments, errors);
        EXPECT_FALSE(process.listening()) << bad[0];
        EXPECT_EQ(process.stop(), 2) << bad[0];
        EXPECT_EQ(process.output(), "") << bad[0];
        std::ifstream stream(errors);
        std::string firstLine;
        std::getline(stream, firstLine);
        EXPECT_TRUE(firstLine.starts_with("usage: corvane-devserver")) << bad[0] << ": " << firstLine;
    }
    // Every run was given this same path, so one check after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(database)) << "bad arguments still opened the database";
    std::filesystem::remove_all(directory);
}
