#include "domain/exceptions/authentication_exceptions.h"
#include "support/domain_fixture.h"
#include "platform/log_capture.h"

using namespace corvane;
using namespace corvane::test;

class Registration : public RepositoryFixture {
public:
    void signUp() {
        await(authRepository.signUp(SignUpRequestClientId::corvane, QStringLiteral("e@x.org"), QStringLiteral("nick"), QStringLiteral("Ann"),
                                    QStringLiteral("Lee"), QStringLiteral("pw")));
    }
};

TEST_F(Registration, SuccessIsExactly201) {
    server.on("POST", "/registration/sign-up", CannedResponse::json(201, ""));
    EXPECT_NO_THROW(signUp());
    EXPECT_EQ(server.requests()[0].body,
              QByteArray(R"({"clientId":"corvane","email":"e@x.org","username":"nick","firstName":"Ann","lastName":"Lee","password":"pw"})"));
}

TEST_F(Registration, ConflictTextsTellWhatExists) {
    struct Case {
        const char* body;
        bool email;
        bool username;
        const char* message;
    };
    const Case cases[] = {
        {"Email and username already exists", true, true, "Email and Username already exists"},
        {"Username already exists", false, true, "Username already exists"},
        {"Email already exists", true, false, "Email already exists"},
    };
    for (const Case& c : cases) {
        server.on("POST", "/registration/sign-up", CannedResponse::text(409, c.body));
        const ScopedLogCapture capture;
        try {
            signUp();
            ADD_FAILURE() << c.body;
        } catch (const SignUpUserAlreadyExistsException& error) {
            EXPECT_EQ(error.emailExists(), c.email) << c.body;
            EXPECT_EQ(error.usernameExists(), c.username) << c.body;
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(capture->messagesOf(QStringLiteral("AuthenticationStatus")),
                  QStringList({QStringLiteral("response error: ") + QString::fromUtf8(c.body)}));
    }
}

TEST_F(Registration, OtherAnswersFailToSignUp) {
    server.on("POST", "/registration/sign-up", CannedResponse::text(409, "email already exists"));
    EXPECT_THROW(signUp(), SignUpFailedException);
    server.on("POST", "/registration/sign-up", CannedResponse::json(200, ""));
    const ScopedLogCapture capture;
    try {
        signUp();
        FAIL() << "200 accepted";
    } catch (const SignUpFailedException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Failed to sign up"));
    }
    EXPECT_EQ(capture->messagesOf(QStringLiteral("AuthenticationStatus")), QStringList({"Failed to sign up", "response.statusCode: 200",
                                                "response: Instance of 'Response<dynamic>'"}));
}

TEST_F(Registration, AvailabilityChecksAnswerTakenOrFree) {
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "true"));
    EXPECT_TRUE(await(authRepository.checkEmailExists(QStringLiteral("e@x.org"))));
    EXPECT_EQ(server.requests().back().body, QByteArray(R"({"identifierType":"EMAIL","identifier":"e@x.org"})"));
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "false"));
    EXPECT_FALSE(await(authRepository.checkUsernameExists(QStringLiteral("nick"))));
    EXPECT_EQ(server.requests().back().body, QByteArray(R"({"identifierType":"USERNAME","identifier":"nick"})"));
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::text(500, ""));
    EXPECT_THROW(await(authRepository.checkEmailExists(QStringLiteral("e"))), CheckEmailExistsException);
    EXPECT_THROW(await(authRepository.checkUsernameExists(QStringLiteral("n"))), CheckUsernameExistsException);
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, R"({"exists":true})"));
    EXPECT_THROW(await(authRepository.checkEmailExists(QStringLiteral("e"))), MalformedResponseError);
}

TEST_F(Registration, VerifyEmailAndChangePasswordSucceedOnlyOnTheirStatus) {
    server.on("POST", "/registration/verify-email", CannedResponse::json(200, "true"));
    EXPECT_NO_THROW(await(authRepository.verifyEmail(QStringLiteral("tok"))));
    server.on("POST", "/registration/verify-email", CannedResponse::text(400, "unknown token"));
    EXPECT_THROW(await(authRepository.verifyEmail(QStringLiteral("tok"))), VerifyEmailFailedException);

    server.on("POST", "/auth/change-password", CannedResponse::json(201, ""));
    EXPECT_NO_THROW(await(authRepository.changePassword(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"))));
    server.on("POST", "/auth/change-password", CannedResponse::json(200, ""));
    try {
        await(authRepository.changePassword(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b")));
        FAIL() << "200 accepted";
    } catch (const ChangePasswordException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Failed to change password"));
    }
}

class Sessions : public RepositoryFixture {};

TEST_F(Sessions, ListIsEmptyForAnEmptyBodyAndFailsOnOtherStatuses) {
    storeTokens(QStringLiteral("acc"), refreshTokenFor("s1"));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, ""));
    EXPECT_TRUE(await(authRepository.getSessionList()).empty());
    EXPECT_EQ(server.requests().back().header("authorization"), QByteArray("Bearer acc"));
    server.on("GET", "/auth/sessions", CannedResponse::json(200, R"([{"id":"s1"},null,{"id":"s2"}])"));
    EXPECT_EQ(await(authRepository.getSessionList()).size(), 2u);
    server.on("GET", "/auth/sessions", CannedResponse::text(401, ""));
    EXPECT_THROW(await(authRepository.getSessionList()), GetSessionListException);
}

TEST_F(Sessions, DeleteSucceedsOnlyOn200) {
    server.on("DELETE", "/auth/sessions/s7", CannedResponse::json(200, ""));
    EXPECT_NO_THROW(await(authRepository.deleteSession(QStringLiteral("s7"))));
    server.on("DELETE", "/auth/sessions/s7", CannedResponse::json(204, ""));
    EXPECT_THROW(await(authRepository.deleteSession(QStringLiteral("s7"))), DeleteSessionException);
}

TEST_F(Sessions, SessionIdComesFromTheStoredRefreshToken) {
    EXPECT_THROW(await(authRepository.getSessionId()), Exception);
    storeTokens(QStringLiteral("a"), refreshTokenFor("sid-42"));
    const ScopedLogCapture capture;
    EXPECT_EQ(await(authRepository.getSessionId()), QStringLiteral("sid-42"));
    EXPECT_EQ(capture->messages(), QStringList({"auth repo refreshToken: present"}));
    storeTokens(QStringLiteral("a"), makeToken({{"exp", 1}}));
    EXPECT_EQ(await(authRepository.getSessionId()), std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty());
}
