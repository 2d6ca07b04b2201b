#include "devserver_fixture.h"

using namespace corvane::devserver::test;

namespace {

class DevserverRegistration : public DevserverTest {};

json signUpBody(const std::string& email, const std::string& username) {
    return {{"clientId", "corvane"}, {"email", email},          {"username", username},
            {"firstName", "New"},    {"lastName", "Comer"},     {"password", "new-password-3"}};
}


} // namespace

TEST_F(DevserverRegistration, SignUpAnswers201ThenNamesWhatIsTaken) {
    const auto created = postJson("/registration/sign-up", signUpBody("new@corvane.test", "newbie"));
    ASSERT_EQ(statusOf(created), 201);
    EXPECT_EQ(created->body, "");

    struct Case {
        std::string email;
        std::string username;
        std::string answer;
    };
    const Case cases[] = {
        {"new@corvane.test", "newbie", "Email and username already exists"},
        {vetEmail, "petowner", "Email and username already exists"},
        {"NEW@corvane.test", "someone", "Email already exists"},
        {"someone@corvane.test", "drvet", "Username already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + " / " + c.username);
        const auto result = postJson("/registration/sign-up", signUpBody(c.email, c.username));
        ASSERT_EQ(statusOf(result), 409);
        EXPECT_EQ(result->body, c.answer);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain");
    }
    EXPECT_EQ(statusOf(postJson("/registration/sign-up", signUpBody("someone@corvane.test", "someone"))), 201)
        << "a refused sign-up kept the address or the name";
}

TEST_F(DevserverRegistration, IdentifierCheckTellsTakenFromFree) {
    signUp("new@corvane.test", "newbie", "new-password-3");
    struct Case {
        std::string type;
        std::string identifier;
        std::string answer;
    };
    const Case cases[] = {
        {"EMAIL", vetEmail, "true"},           {"EMAIL", "Owner@Corvane.test", "true"},
        {"EMAIL", "new@corvane.test", "true"}, {"EMAIL", "free@corvane.test", "false"},
        {"EMAIL", "drvet", "false"},           {"USERNAME", "drvet", "true"},
        {"USERNAME", "newbie", "true"},        {"USERNAME", "free", "false"},
        {"USERNAME", vetEmail, "false"},
    };
    for (const Case& c : cases) {
        const auto result = postJson("/registration/check-user-identifier-exists",
                                     {{"identifierType", c.type}, {"identifier", c.identifier}});
        ASSERT_EQ(statusOf(result), 200) << c.type << ' ' << c.identifier;
        EXPECT_EQ(result->body, c.answer) << c.type << ' ' << c.identifier;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    }
    for (const std::string type : {"PHONE", "email", ""})
        EXPECT_EQ(statusOf(postJson("/registration/check-user-identifier-exists",
                                    {{"identifierType", type}, {"identifier", vetEmail}})),
                  400)
            << type;
}

TEST_F(DevserverRegistration, EmailVerificationUnlocksSignInOnce) {
    signUp("new@corvane.test", "newbie", "new-password-3");
    EXPECT_EQ(statusOf(postLogin("new@corvane.test", "new-password-3")), 401);
    const std::string token = verificationTokenFor("new@corvane.test");
    EXPECT_NE(serverOutput().find(token), std::string::npos) << "the verification email was not shown";

    const auto verify = [&](const std::string& candidate) {
        return postJson("/registration/verify-email", {{"verificationToken", candidate}});
    };
    EXPECT_EQ(statusOf(verify("0123456789abcdef0123456789abcdef")), 400);
    EXPECT_EQ(statusOf(postLogin("new@corvane.test", "new-password-3")), 401);
    const auto verified = verify(token);
    ASSERT_EQ(statusOf(verified), 200);
    EXPECT_EQ(verified->body, "true");

    const SignIn session = signIn("newbie", "new-password-3");
    const json claims = claimsOf(session.accessToken);
    EXPECT_EQ(claims.at("preferred_username"), "newbie");
    EXPECT_EQ(claims.at("realm_access").at("roles"), json::array({"VET"}));
    EXPECT_EQ(statusOf(verify(token)), 400) << "a verification token works twice";
}
