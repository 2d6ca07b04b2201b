#include "backend_api/client_exception.h"
#include "pipeline_fixture.h"
#include "platform/logging.h"

#include <functional>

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
}

TEST_F(Pipeline, UnansweredRequestTimesOut) {
    client.setTimeout(200ms);
    server.on("POST", "/auth/login", CannedResponse::silent());
    try {
        wait(authApi.authLoginPost({}));
        FAIL() << "expected a ClientException";
    } catch (const ClientException& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Connection timed out"))) << error.what();
    }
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
