#include "backend_api/client_exception.h"
#include "pipeline_fixture.h"
#include "platform/json_nesting.h"
#include "platform/log_capture.h"

#include <QRandomGenerator>
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <vector>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

TEST(JoinUrl, JoinsBaseAndEndpointPath) {
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"http://h:1", "/auth/login", "http://h:1/auth/login"},
        {"http://h:1/", "/auth/login", "http://h:1/auth/login"},
        {"http://h:1/api", "/auth/login", "http://h:1/api/auth/login"},
        {"http://h:1/api/", "/auth/login", "http://h:1/api/auth/login"},
        {"http://h:1/api/", "auth/login", "http://h:1/api/auth/login"},
        {"http://h:1/api", "https://other/x", "https://other/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinUrl(QUrl(QString::fromUtf8(c.base)), QString::fromUtf8(c.path)).toString().toStdString(), c.expected)
            << c.base << " + " << c.path;
}

namespace {

struct Operation {
    const char* name;
    QByteArray method;
    QString path;
    bool carriesToken;
    std::function<void(PipelineFixture&)> call;
};

class Authorization : public PipelineFixture {};

std::vector<Operation> everyOperation() {
    return {
        {"login", "POST", "/auth/login", false, [](PipelineFixture& f) { f.wait(f.authApi.authLoginPost({LoginRequestClientId::corvane, "u", "p"})); }},
        {"refresh", "POST", "/auth/refresh", false, [](PipelineFixture& f) { f.wait(f.authApi.authRefreshPost({"r"})); }},
        {"logout", "DELETE", "/auth/logout", false, [](PipelineFixture& f) { f.wait(f.authApi.authLogoutDelete({"r"})); }},
        {"change password", "POST", "/auth/change-password", true, [](PipelineFixture& f) { f.wait(f.authApi.authChangePasswordPost({"a", "b", "b"})); }},
        {"sessions", "GET", "/auth/sessions", true, [](PipelineFixture& f) { f.wait(f.authApi.authSessionsGet()); }},
        {"delete session", "DELETE", "/auth/sessions/abc-1", true, [](PipelineFixture& f) { f.wait(f.authApi.authSessionsSessionIdDelete("abc-1")); }},
        {"sign up", "POST", "/registration/sign-up", false, [](PipelineFixture& f) { f.wait(f.authApi.registrationSignUpPost({})); }},
        {"check identifier", "POST", "/registration/check-user-identifier-exists", false, [](PipelineFixture& f) { f.wait(f.authApi.registrationCheckUserIdentifierExistsPost({})); }},
        {"verify email", "POST", "/registration/verify-email", true, [](PipelineFixture& f) { f.wait(f.authApi.registrationVerifyEmailPost({"t"})); }},
        {"profile", "GET", "/user/profile", true, [](PipelineFixture& f) { f.wait(f.userApi.userProfileGet()); }},
        {"profile update", "PUT", "/user/profile", true, [](PipelineFixture& f) { f.wait(f.userApi.userProfilePut({})); }},
    };
}

} // namespace

TEST_F(Authorization, BearerTokenGoesOnlyToNonPublicPaths) {
    storedAccessToken = QStringLiteral("access-123");
    for (const Operation& operation : everyOperation()) {
        server.on(operation.method, operation.path, CannedResponse::json(204, {}));
        operation.call(*this);
        const RecordedRequest sent = server.requests().back();
        EXPECT_EQ(sent.method, operation.method) << operation.name;
        EXPECT_EQ(sent.target, operation.path) << operation.name;
        if (operation.carriesToken)
            EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer access-123")) << operation.name;
        else
            EXPECT_FALSE(sent.hasHeader("authorization")) << operation.name;
    }
    EXPECT_EQ(server.requests().size(), static_cast<qsizetype>(everyOperation().size()));
}

// A redirect is the answer: the address it names hears nothing of the request, its body or its token.
TEST_F(Authorization, RedirectsAreNeverFollowed) {
    storedAccessToken = QStringLiteral("access-123");
    ScriptedHttpServer elsewhere;
    elsewhere.on("GET", "/", CannedResponse::json(200, "{}"));
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const Operation& operation : everyOperation()) {
            QUrl target = elsewhere.baseUrl();
            target.setPath(operation.path);
            server.on(operation.method, operation.path, CannedResponse::redirect(status, target));
            operation.call(*this);
        }
        const auto answer = wait(authApi.authLoginPost({LoginRequestClientId::corvane, "u", "p"}));
        EXPECT_EQ(answer.statusCode, status);
        EXPECT_FALSE(answer.isSuccessful()) << status;
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << elsewhere.requests().value(0).target.toStdString();
}

// A token that reached the keychain with a line break in it never adds header lines to a request:
// the request is not sent at all, to either service.
TEST_F(Authorization, AHeaderValueWithALineBreakOrNulIsNeverSent) {
    for (const QString& token : {QStringLiteral("a.b.c\r\nX-Injected: 1"), QStringLiteral("a.b.c\nX-Injected: 1"),
                                 QStringLiteral("a.b.c\rX"), QStringLiteral("a.b") + QChar(0) + QStringLiteral("c")}) {
        storedAccessToken = token;
        for (const Operation& operation : everyOperation()) {
            if (!operation.carriesToken)
                continue;
            server.on(operation.method, operation.path, CannedResponse::json(204, {}));
            const ScopedLogCapture capture;
            try {
                operation.call(*this);
                ADD_FAILURE() << operation.name << ": sent";
            } catch (const ClientException& error) {
                EXPECT_EQ(error.message(),
                          QStringLiteral("The value of the header authorization holds a line break or NUL; the request is not sent"))
                    << operation.name;
            }
            EXPECT_FALSE(capture->text().contains(QStringLiteral("Injected"))) << operation.name;
        }
    }
    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().value(0).target.toStdString();
}

TEST_F(Authorization, WithoutStoredTokenRequestGoesOutBareAfterAWarning) {
    server.on("POST", "/registration/verify-email", CannedResponse::text(401, ""));
    const ScopedLogCapture capture;
    const auto response = wait(authApi.registrationVerifyEmailPost({"t"}));
    EXPECT_EQ(response.statusCode, 401);
    EXPECT_FALSE(onlyRequest().hasHeader("authorization"));
    EXPECT_EQ(capture->messages(), QStringList({"Headers: {content-type: application/json}", "Intercepting request",
                                                "/registration/verify-email", "Adding accessToken to request",
                                                "No accessToken found"}));
    EXPECT_EQ(capture->records().back().level, spdlog::level::warn);
}

TEST_F(Authorization, PublicPathLogLinesAndOneTokenReadPerProtectedRequest) {
    storedAccessToken = QStringLiteral("t");
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    server.on("POST", "/auth/login", CannedResponse::json(401, ""));
    const ScopedLogCapture capture;
    wait(authApi.authLoginPost({LoginRequestClientId::corvane, "u", "p"}));
    EXPECT_EQ(capture->messages(), QStringList({"Headers: {content-type: application/json}", "Intercepting request",
                                                "/auth/login", "Request does not need token"}));
    EXPECT_EQ(tokenReads, 0);
    wait(authApi.authSessionsGet());
    wait(authApi.authSessionsGet());
    EXPECT_EQ(tokenReads, 2);
}

class PrefixedBaseUrl : public PipelineFixture {
protected:
    PrefixedBaseUrl() : PipelineFixture(QStringLiteral("/api/")) {}
};

TEST_F(PrefixedBaseUrl, LoginUnderAPrefixCarriesTheStoredToken) {
    storedAccessToken = QStringLiteral("tok");
    server.on("POST", "/api/auth/login", CannedResponse::json(401, ""));
    wait(authApi.authLoginPost({LoginRequestClientId::corvane, "u", "p"}));
    EXPECT_EQ(onlyRequest().target, QStringLiteral("/api/auth/login"));
    EXPECT_EQ(onlyRequest().header("authorization"), QByteArray("Bearer tok"));
}

class Pipeline : public PipelineFixture {};

TEST_F(Pipeline, RequestWithoutBodyLogsEmptyHeaderMapAndSendsNoContentType) {
    storedAccessToken = QStringLiteral("tok");
    server.on("GET", "/auth/sessions", CannedResponse::json(200, "[]"));
    const ScopedLogCapture capture;
    wait(authApi.authSessionsGet());
    EXPECT_EQ(capture->messages().value(0), QStringLiteral("Headers: {}"));
    EXPECT_FALSE(onlyRequest().hasHeader("content-type"));
    EXPECT_FALSE(capture->text().contains(QStringLiteral("tok")));
}

TEST_F(Pipeline, JsonBodyGoesOutAsUtf8WithCharset) {
    server.on("POST", "/auth/login", CannedResponse::json(401, ""));
    wait(authApi.authLoginPost({LoginRequestClientId::corvane, QStringLiteral("zoë"), QStringLiteral("p")}));
    EXPECT_EQ(onlyRequest().header("content-type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_EQ(onlyRequest().body, QByteArray("{\"clientId\":\"corvane\",\"username\":\"zo\xc3\xab\",\"password\":\"p\"}"));
}

TEST_F(Pipeline, StatusClassesAndEmptyBodies) {
    struct Case {
        int status;
        QByteArray body;
        bool hasBody;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {200, R"({"accessToken":"a"})", true, std::nullopt},
        {201, R"({"accessToken":"a"})", true, std::nullopt},
        {204, "", false, std::nullopt},
        {200, "", false, std::nullopt},
        {401, "", false, QString()},
        {409, "Email already exists", false, QStringLiteral("Email already exists")},
        {407, "sign in first", false, QStringLiteral("sign in first")},
        {400, R"({"not":"parsed"})", false, QStringLiteral(R"({"not":"parsed"})")},
        {500, "boom", false, QStringLiteral("boom")},
    };
    for (const Case& c : cases) {
        ScriptedHttpServer peer;
        peer.on("POST", "/auth/refresh", CannedResponse::json(c.status, c.body));
        ServiceClient peerClient = makeClient(peer.baseUrl().toString());
        const auto response = wait(AuthApi::create(peerClient).authRefreshPost({"r"}));
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_EQ(response.isSuccessful(), c.status < 300) << c.status;
        EXPECT_EQ(response.body.has_value(), c.hasBody) << c.status;
        EXPECT_EQ(response.error, c.error) << c.status;
    }
}

TEST_F(Pipeline, BodyOrThrowNamesRequestStatusAndError) {
    server.on("POST", "/registration/sign-up", CannedResponse::text(409, "Username already exists"));
    server.on("POST", "/auth/refresh", CannedResponse::json(200, R"({"accessToken":"a"})"));
    const auto conflict = wait(authApi.registrationSignUpPost({}));
    try {
        conflict.bodyOrThrow();
        FAIL() << "expected an exception";
    } catch (const HttpErrorException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Could not fetch the response for POST %1/registration/sign-up. "
                                                  "Status code: 409, error: Username already exists")
                                       .arg(server.baseUrl().toString()));
        EXPECT_EQ(describe(error), error.message()) << "its text form is its message";
    }
    EXPECT_EQ(wait(authApi.authRefreshPost({"r"})).bodyOrThrow().accessToken, QStringLiteral("a"));
}

TEST_F(Pipeline, MalformedSuccessfulBodiesRaiseTypeErrors) {
    const ScopedLogCapture capture;
    server.on("POST", "/auth/login", CannedResponse::json(200, "[]"));
    EXPECT_THROW(wait(authApi.authLoginPost({})), MalformedResponseError);
    server.on("POST", "/auth/refresh", CannedResponse::json(200, "not json"));
    EXPECT_THROW(wait(authApi.authRefreshPost({})), MalformedResponseError);
    EXPECT_TRUE(capture->messages().contains(QStringLiteral("Response body is not valid JSON; it is kept as text")));
    server.on("POST", "/auth/login", CannedResponse::json(200, R"({"accessToken":5})"));
    EXPECT_THROW(wait(authApi.authLoginPost({})), MalformedResponseError);
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, R"("true")"));
    EXPECT_THROW(wait(authApi.registrationCheckUserIdentifierExistsPost({})), MalformedResponseError);
    server.on("GET", "/auth/sessions", CannedResponse::json(200, R"([{"id":"a","lastAccess":"yesterday"}])"));
    EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError);
    server.on("GET", "/auth/sessions", CannedResponse::json(200, R"({"id":"a"})"));
    EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError);
    server.on("GET", "/user/profile", CannedResponse::json(200, "null"));
    EXPECT_THROW(wait(userApi.userProfileGet()), MalformedResponseError);
}

TEST_F(Pipeline, OperationWithoutDeclaredResultHandsBackTheParsedValue) {
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, R"({"revoked":true})"));
    EXPECT_EQ(wait(authApi.authLogoutDelete({"r"})).body, Json::parse(R"({"revoked":true})"));
    server.on("POST", "/auth/change-password", CannedResponse::text(201, "done"));
    EXPECT_EQ(wait(authApi.authChangePasswordPost({})).body, Json("done"));
}

// A value nested deeper than any answer of the services is not parsed but kept as text, as a body
// that does not parse is: copying or dumping it would recurse once per level.
TEST_F(Pipeline, BodiesNestedPastTheLimitAreKeptAsText) {
    const auto lists = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    const auto objects = [](int depth) { return QByteArray("{\"a\":").repeated(depth) + "1" + QByteArray(depth, '}'); };
    struct Case {
        const char* name;
        QByteArray body;
        bool parsed;
    };
    const Case cases[] = {
        {"lists at the limit", lists(maxJsonNesting), true},
        {"lists one past the limit", lists(maxJsonNesting + 1), false},
        {"objects at the limit", objects(maxJsonNesting), true},
        {"objects one past the limit", objects(maxJsonNesting + 1), false},
        {"a hundred thousand deep", lists(100'000), false},
        {"brackets inside text", "[\"" + QByteArray(1000, '[') + "\\\"" + QByteArray(1000, '{') + "\"]", true},
    };
    for (const Case& c : cases) {
        server.on("DELETE", "/auth/logout", CannedResponse::json(200, c.body));
        const ScopedLogCapture capture;
        const auto response = wait(authApi.authLogoutDelete({"r"}));
        const Json expected = c.parsed ? Json::parse(c.body.toStdString()) : Json(c.body.toStdString());
        EXPECT_TRUE(response.body == expected) << c.name;
        EXPECT_EQ(capture->messages().contains(QStringLiteral("Response body is nested too deeply; it is kept as text")), !c.parsed)
            << c.name;
    }
    server.on("GET", "/auth/sessions", CannedResponse::json(200, lists(100'000)));
    EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError);
}

namespace {

quint16 closedPort() {
    ScriptedHttpServer gone;
    return gone.port();
}

} // namespace

TEST_F(Pipeline, TransportFailuresRaiseClientException) {
    ServiceClient refused = makeClient(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    EXPECT_THROW(wait(AuthApi::create(refused).authLoginPost({})), ClientException);

    ServiceClient unknownHost = makeClient(QStringLiteral("http://no-such-host.invalid"));
    EXPECT_THROW(wait(AuthApi::create(unknownHost).authLoginPost({})), ClientException);

    server.on("GET", "/auth/sessions", CannedResponse::closingMidAnswer());
    EXPECT_THROW(wait(authApi.authSessionsGet()), ClientException);

    // Closed in good order, but short of the length it announced.
    server.on("GET", "/auth/sessions", CannedResponse::json(200, R"([{"id":"a"},{"id":"b"}])").truncated());
    EXPECT_THROW(wait(authApi.authSessionsGet()), ClientException);
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, R"({"revoked":true})").truncated());
    EXPECT_THROW(wait(authApi.authLogoutDelete({"r"})), ClientException);
}

namespace {

// A listener on a loopback address of this machine that another user owns: a child process that
// becomes nobody before it opens its socket. It reports the port it listens on, then, for each
// connection once it has ended, how many bytes came over it.
class ListenerOfAnotherUser {
public:
    explicit ListenerOfAnotherUser(const char* address) {
        int ends[2];
        if (pipe(ends) != 0)
            throw std::runtime_error("no pipe");
        _pid = fork();
        if (_pid == 0) {
            ::close(ends[0]);
            listenAsNobody(address, ends[1]);
        }
        ::close(ends[1]);
        _reports = ends[0];
        _port = quint16(nextReport(std::chrono::seconds(5)).value_or(0));
    }
    ~ListenerOfAnotherUser() {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        ::close(_reports);
    }

    quint16 port() const { return _port; }

    // What the next report says; nothing when none comes within the wait.
    std::optional<quint32> nextReport(std::chrono::milliseconds wait) const {
        pollfd readable{_reports, POLLIN, 0};
        quint32 report = 0;
        if (poll(&readable, 1, int(wait.count())) != 1 || read(_reports, &report, sizeof report) != sizeof report)
            return std::nullopt;
        return report;
    }

private:
    [[noreturn]] static void listenAsNobody(const char* address, int reports) {
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(1);
        const bool ipv6 = std::strchr(address, ':') != nullptr;
        sockaddr_storage bound{};
        socklen_t length = ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        if (ipv6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&bound);
            in6->sin6_family = AF_INET6;
            inet_pton(AF_INET6, address, &in6->sin6_addr);
        } else {
            auto* in4 = reinterpret_cast<sockaddr_in*>(&bound);
            in4->sin_family = AF_INET;
            inet_pton(AF_INET, address, &in4->sin_addr);
        }
        const int listening = socket(bound.ss_family, SOCK_STREAM, 0);
        if (bind(listening, reinterpret_cast<sockaddr*>(&bound), length) != 0 || listen(listening, 8) != 0 ||
            getsockname(listening, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
            _exit(1);
        const quint32 port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        if (write(reports, &port, sizeof port) != sizeof port)
            _exit(1);
        for (;;) {
            const int connection = accept(listening, nullptr, nullptr);
            if (connection < 0)
                continue;
            quint32 received = 0;
            char buffer[4096];
            for (ssize_t count; (count = read(connection, buffer, sizeof buffer)) > 0;)
                received += quint32(count);
            ::close(connection);
            if (write(reports, &received, sizeof received) != sizeof received)
                _exit(1);
        }
    }

    pid_t _pid = -1;
    int _reports = -1;
    quint16 _port = 0;
};

} // namespace

// Another user of the machine may bind a loopback port first: a clear-text request goes there only
// when the listener is of our own user, and otherwise not a byte of it, the vet's password least.
TEST_F(Pipeline, ClearTextToThisMachineGoesOnlyToAListenerOfTheSameUser) {
    struct Case {
        const char* name;
        const char* listenOn;
        const char* host;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1", "127.0.0.1"},
        {"another loopback address", "127.0.0.2", "127.0.0.2"},
        {"::1", "::1", "[::1]"},
        {"localhost", "127.0.0.1", "localhost"},
    };
    for (const Case& c : cases) {
        const ListenerOfAnotherUser listener(c.listenOn);
        ASSERT_NE(listener.port(), 0) << c.name << ": no listener as nobody";
        ServiceClient foreign = makeClient(QStringLiteral("http://%1:%2").arg(QLatin1String(c.host)).arg(listener.port()));
        try {
            wait(AuthApi::create(foreign).authLoginPost({LoginRequestClientId::corvane, "vet@x.org", "s3cret"}));
            ADD_FAILURE() << c.name << ": answered";
        } catch (const ClientException& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The local service on port %1 belongs to another user.").arg(listener.port()))
                << c.name;
        }
        EXPECT_EQ(listener.nextReport(std::chrono::seconds(5)), std::optional<quint32>(0)) << c.name << ": bytes sent";
    }
    server.on("POST", "/auth/login", CannedResponse::json(401, ""));
    EXPECT_EQ(wait(authApi.authLoginPost({LoginRequestClientId::corvane, "vet@x.org", "s3cret"})).statusCode, 401);
    EXPECT_TRUE(onlyRequest().body.contains("s3cret")) << "the scripted server is of the same user";
}

TEST_F(Pipeline, UnansweredRequestTimesOut) {
    ServiceClient impatient = makeClient(server.baseUrl().toString(), {.timeout = 200ms});
    AuthApi impatientApi = AuthApi::create(impatient);
    server.on("POST", "/auth/login", CannedResponse::silent());
    try {
        wait(impatientApi.authLoginPost({}));
        FAIL() << "expected a ClientException";
    } catch (const ClientException& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Connection timed out"))) << error.what();
    }
}

// Progress does not keep a request alive past its deadline.
TEST_F(Pipeline, DrippingAnswerEndsAtTheDeadline) {
    ServiceClient impatient = makeClient(server.baseUrl().toString(), {.timeout = 500ms, .deadline = 1s});
    AuthApi impatientApi = AuthApi::create(impatient);
    server.on("POST", "/auth/login", CannedResponse::json(200, QByteArray(60, ' ') + "{}").dripping(100ms));
    try {
        wait(impatientApi.authLoginPost({}));
        FAIL() << "expected a ClientException";
    } catch (const ClientException& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Connection timed out"))) << error.what();
    }
}

namespace {

// An empty session list padded with blanks to the given size.
QByteArray paddedEmptyList(qsizetype size) { return '[' + QByteArray(size - 2, ' ') + ']'; }

// A session list of the given size, made of letters that pack to about two thirds of it. Drawn a
// word at a time: test code is not optimised, and this runs for 16 MiB.
QByteArray sessionListOfSize(qsizetype size) {
    const QByteArray head = R"([{"id":")";
    const QByteArray tail = R"("}])";
    std::vector<quint32> words((size - head.size() - tail.size()) / 4 + 1);
    QRandomGenerator(7).fillRange(words.data(), words.size());
    QByteArray letters(size - head.size() - tail.size(), Qt::Uninitialized);
    char* letter = letters.data();
    for (qsizetype i = 0; i < letters.size(); ++i)
        letter[i] = char('a' + (words[i / 4] >> (i % 4 * 8) & 0xff) % 26);
    return head + letters + tail;
}

// As Content-Encoding "deflate" names it: qCompress writes the length in four bytes before the zlib stream.
QByteArray deflated(const QByteArray& data) { return qCompress(data).mid(4); }

} // namespace

// However the length of an answer is told, past 16 MiB it is refused as malformed, before parsing.
TEST_F(Pipeline, AnswersPastTheSizeCapAreRefusedAsMalformed) {
    using Framing = CannedResponse::Framing;
    constexpr qsizetype cap = ServiceClient::maxBodyBytes;
    struct Case {
        const char* name;
        int status;
        qsizetype size;
        Framing framing;
        bool refused;
    };
    const Case cases[] = {
        {"Content-Length, at the cap", 200, cap, Framing::contentLength, false},
        {"Content-Length, one byte over", 200, cap + 1, Framing::contentLength, true},
        {"chunked, at the cap", 200, cap, Framing::chunked, false},
        {"chunked, one byte over", 200, cap + 1, Framing::chunked, true},
        {"until the connection closes, at the cap", 200, cap, Framing::untilClose, false},
        {"until the connection closes, one byte over", 200, cap + 1, Framing::untilClose, true},
        {"error status, at the cap", 500, cap, Framing::contentLength, false},
        {"error status, one byte over", 500, cap + 1, Framing::chunked, true},
    };
    for (const Case& c : cases) {
        server.on("GET", "/auth/sessions", CannedResponse::json(c.status, paddedEmptyList(c.size)).framed(c.framing));
        const ScopedLogCapture capture;
        if (c.refused) {
            EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError) << c.name;
            EXPECT_TRUE(capture->messages().contains(QStringLiteral("Response body is larger than 16 MiB; it is refused")))
                << c.name;
            continue;
        }
        const auto response = wait(authApi.authSessionsGet());
        EXPECT_EQ(response.statusCode, c.status) << c.name;
        if (c.status == 200)
            EXPECT_EQ(response.body, std::vector<SessionInfoResponse>()) << c.name;
        else
            EXPECT_EQ(response.error.value_or(QString()).size(), cap) << c.name;
    }
    // Refused by the length it announces: the body breaks off long before the cap.
    server.on("GET", "/auth/sessions", CannedResponse::json(200, paddedEmptyList(1000)).truncated(cap + 1 - 1000));
    EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError);
}

namespace {

// A session list of empty sessions, nulls among them; a number past 64 bits in the first session
// leaves the fast parser and takes the general way.
QByteArray sessionList(int sessions, int nulls, bool generalWay) {
    QByteArray body = generalWay ? R"([{"extra":123456789012345678901234567890},)" : "[{},";
    body += QByteArray("{},").repeated(sessions - 1) + QByteArray("null,").repeated(nulls);
    body.back() = ']';
    return body;
}

} // namespace

// Well within 16 MiB a list of empty sessions would decode to gigabytes: past a number of sessions
// far above any account's, the answer is refused like one past the size cap.
TEST_F(Pipeline, SessionListsPastTheItemCapAreRefusedAsMalformed) {
    constexpr int cap = static_cast<int>(maxListItems);
    struct Case {
        const char* name;
        int sessions;
        int nulls;
        bool refused;
    };
    const Case cases[] = {
        {"at the cap", cap, 0, false},
        {"at the cap, nulls besides", cap, 1000, false},
        {"one session over", cap + 1, 0, true},
        {"three times the cap", 3 * cap, 0, true},
    };
    for (const bool generalWay : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (generalWay ? ", the general way" : "");
            server.on("GET", "/auth/sessions", CannedResponse::json(200, sessionList(c.sessions, c.nulls, generalWay)));
            if (!c.refused) {
                EXPECT_EQ(wait(authApi.authSessionsGet()).body.value_or(std::vector<SessionInfoResponse>()).size(),
                          std::size_t(c.sessions)) << name;
                continue;
            }
            try {
                wait(authApi.authSessionsGet());
                ADD_FAILURE() << name << ": expected a MalformedResponseError";
            } catch (const MalformedResponseError& error) {
                EXPECT_STREQ(error.what(), "the answer holds more than 100000 items") << name;
            }
        }
    }
}

// A packed answer announces the packed length: the unpacked bytes are what count, and a body that
// cannot be unpacked is no answer.
TEST_F(Pipeline, PackedAnswersAreMeasuredUnpacked) {
    constexpr qsizetype cap = ServiceClient::maxBodyBytes;
    struct Case {
        const char* name;
        QByteArray packed;
        bool refused;
    };
    const Case cases[] = {
        {"unpacks to the cap", deflated(sessionListOfSize(cap)), false},
        {"unpacks to one byte past the cap", deflated(sessionListOfSize(cap + 1)), true},
        {"unpacks to 64 MiB of blanks", deflated(paddedEmptyList(64 * 1024 * 1024)), true},
        {"no deflate stream", "[{\"id\":\"plain\"}]", true},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.packed.size(), cap) << c.name;
        CannedResponse answer = CannedResponse::json(200, c.packed);
        answer.contentEncoding = "deflate";
        server.on("GET", "/auth/sessions", answer);
        if (c.refused) {
            EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError) << c.name;
            continue;
        }
        const auto response = wait(authApi.authSessionsGet());
        ASSERT_TRUE(response.body) << c.name;
        ASSERT_EQ(response.body->size(), 1U) << c.name;
        EXPECT_EQ(response.body->front().id.value_or(QString()).size(), cap - 11) << c.name;
    }
}

// The reply is stopped once it passes the cap: an answer that never ends fails rather than filling memory.
TEST_F(Pipeline, EndlessAnswerIsCutOffAtTheCap) {
    for (const auto framing : {CannedResponse::Framing::chunked, CannedResponse::Framing::untilClose}) {
        server.on("GET", "/auth/sessions",
                  CannedResponse::json(200, QByteArray(64 * 1024, ' ')).framed(framing).repeatedEndlessly());
        EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError) << static_cast<int>(framing);
    }
}

namespace {

std::chrono::milliseconds processorTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto of = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return std::chrono::duration_cast<std::chrono::milliseconds>(of(usage.ru_utime) + of(usage.ru_stime));
}

} // namespace

// Whatever its status or however its head breaks, a hostile answer fails at once, within its bounds,
// and its connection is closed: after the failure neither side spends anything on it.
TEST_F(Pipeline, HostileAnswersFailAtTheirBoundAndEndTheirConnection) {
    const QByteArray blanks(64 * 1024, ' ');
    struct Case {
        const char* name;
        CannedResponse answer;
        bool tooLarge;
    };
    CannedResponse announcedHuge = CannedResponse::json(401, "{}");
    announcedHuge.headers.append({QByteArray("Content-Length"), QByteArray("100000000000")});
    announcedHuge.framing = CannedResponse::Framing::untilClose;
    const Case cases[] = {
        {"401, endless body", CannedResponse::json(401, blanks).repeatedEndlessly(), true},
        {"407, endless body", CannedResponse::json(407, blanks).repeatedEndlessly(), true},
        {"401, endless body until close", CannedResponse::json(401, blanks).framed(CannedResponse::Framing::untilClose).repeatedEndlessly(), true},
        {"401, announcing 100 GB", announcedHuge.repeatedEndlessly(), true},
        {"an endless header line", CannedResponse::flood("HTTP/1.1 200 OK\r\nX-Padding: ", QByteArray(4096, 'a')), false},
        {"endless header lines", CannedResponse::flood("HTTP/1.1 200 OK\r\n", "X-Padding: a\r\n"), false},
        {"an endless status line", CannedResponse::flood("HTTP/1.1 200 ", QByteArray(4096, 'a')), false},
        {"an endless chunk size", CannedResponse::flood("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", QByteArray(4096, 'f')), false},
        {"endless 102 answers", CannedResponse::flood({}, "HTTP/1.1 102 Processing\r\n\r\n"), false},
        {"endless 100 answers", CannedResponse::flood({}, "HTTP/1.1 100 Continue\r\n\r\n"), false},
    };
    for (const Case& c : cases) {
        server.on("GET", "/auth/sessions", c.answer);
        if (c.tooLarge)
            EXPECT_THROW(wait(authApi.authSessionsGet()), MalformedResponseError) << c.name;
        else
            EXPECT_THROW(wait(authApi.authSessionsGet()), ClientException) << c.name;
        EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, 2s)) << c.name;
        const auto before = processorTime();
        pump(300ms);
        EXPECT_LT(processorTime() - before, 100ms) << c.name << ": the connection still costs";
    }
}

// Whoever awaits an answer may let the client go as soon as it has it, whether the answer ended, was
// refused at the cap or failed: the reply is then gone while it is still telling its listeners.
TEST_F(Pipeline, AClientMayGoAsSoonAsItsAnswerArrives) {
    const struct {
        const char* name;
        CannedResponse answer;
    } cases[] = {
        {"whole", CannedResponse::json(200, "[]")},
        {"chunked", CannedResponse::json(200, "[]").framed(CannedResponse::Framing::chunked)},
        {"past the cap", CannedResponse::json(401, QByteArray(64 * 1024, ' ')).repeatedEndlessly()},
        {"broken head", CannedResponse::flood("HTTP/1.1 200 OK\r\n", "X-Padding: a\r\n")},
    };
    for (const auto& c : cases) {
        server.on("GET", "/auth/sessions", c.answer);
        for (int round = 0; round < 20; ++round) {
            auto owned = std::make_unique<ServiceClient>(
                server.baseUrl().toString(),
                serviceInterceptors([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }));
            bool done = false;
            [](std::unique_ptr<ServiceClient>& letGo, bool& finished) -> QCoro::Task<> {
                try {
                    auto call = AuthApi::create(*letGo).authSessionsGet();
                    co_await std::move(call);
                } catch (const std::exception&) {
                }
                letGo.reset();
                finished = true;
            }(owned, done);
            ASSERT_TRUE(waitUntil([&] { return done; })) << c.name;
        }
    }
}

// Whoever awaits a request is answered when its client goes, not left waiting with all it holds.
TEST_F(Pipeline, RequestsOutlivedByTheirClientFailThereAndThen) {
    server.on("POST", "/auth/login", CannedResponse::silent());
    auto doomed = std::make_unique<ServiceClient>(server.baseUrl().toString(), serviceInterceptors([]() -> QCoro::Task<std::optional<QString>> {
        co_return std::nullopt;
    }));
    QStringList failures;
    const auto signIn = [&](ServiceClient& via) -> QCoro::Task<> {
        try {
            auto call = AuthApi::create(via).authLoginPost({});
            co_await std::move(call);
            failures << QStringLiteral("answered");
        } catch (const ClientException& error) {
            failures << error.message();
        }
    };
    signIn(*doomed);
    signIn(*doomed);
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
    doomed.reset();
    const QString abandoned = QStringLiteral("Request abandoned: ") + server.baseUrl().toString() + QStringLiteral("/auth/login");
    EXPECT_EQ(failures, QStringList({abandoned, abandoned})) << "both ended inside the destructor";

    client.abandonRequests();
    signIn(client);
    ASSERT_TRUE(waitUntil([&] { return failures.size() == 3; }));
    EXPECT_EQ(failures.back(), abandoned);
    pump(50ms);
    EXPECT_EQ(server.requests().size(), 2) << "a request after abandoning is not sent";
}

// The scripted server can make answers arrive out of order: held until released, or delayed.
TEST_F(Pipeline, HeldAndDelayedAnswersArriveOutOfOrder) {
    server.on("POST", "/registration/check-user-identifier-exists",
              QList<CannedResponse>{CannedResponse::json(200, "true").held(),
                                    CannedResponse::json(200, "false").after(std::chrono::milliseconds(30))});
    QList<bool> answers;
    const auto check = [&](QString value) -> QCoro::Task<> {
        auto call = authApi.registrationCheckUserIdentifierExistsPost({UserExistsCheckRequestIdentifierType::email, value});
        const auto response = co_await std::move(call);
        answers << *response.body;
    };
    check(QStringLiteral("a@x.org"));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    check(QStringLiteral("ab@x.org"));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    server.release();
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, QList<bool>({false, true})) << "the later request's answer came first";
}
