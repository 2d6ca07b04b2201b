/*
 * Drives the registration endpoints of the devserver over HTTP and checks status codes, bodies,
 * headers and the outbox file. Tests that need an existing account first call signUp or post a
 * sign-up, then probe what that stored account changes: conflicts, identifier lookups or sign-in.
 * The rationing test works differently: it sends more requests than the allowance and bounds the
 * number answered by the elapsed time. The verification test follows one account from sign-up
 * through its emailed token to a session whose claims are inspected.
 */
#include "devserver_fixture.h"

#include <chrono>
#include <map>
#include <sstream>

using namespace corvane::devserver::test;

namespace {

class DevserverRegistration : public DevserverTest {};

// Everything but the email and user name is fixed and valid, so a refusal of this body can only be
// about those two values.
json signUpBody(const std::string& email, const std::string& username) {
    return {{"clientId", "corvane"}, {"email", email},          {"username", username},
            {"firstName", "New"},    {"lastName", "Comer"},     {"password", "New-password-3"}};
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
    // These rows depend on the account created above. The third differs from its email only in
    // letter case, so it passes only if emails are compared without regard to case.
    const Case cases[] = {
        {"new@corvane.test", "newbie", "Email and username already exists"},
        {vetEmail, "petowner", "Email and username already exists"},
        {"NEW@corvane.test", "someone", "Email already exists"},
        {"someone@corvane.test", "drvet", "Username already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + " / " + c.username);
        const auto result = postJson("/registration/sign-up", signUpBody(c.email, c.username));
        // Stops the test on a wrong status, because the next lines read the body and header
        // through result.
        ASSERT_EQ(statusOf(result), 409);
        EXPECT_EQ(result->body, c.answer);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/plain");
    }
    // Both values were offered in the last two refused requests, the name in one and the address
    // in the other. A 201 here shows that neither was reserved on the way to the 409.
    EXPECT_EQ(statusOf(postJson("/registration/sign-up", signUpBody("someone@corvane.test", "someone"))), 201)
        << "a refused sign-up kept the address or the name";
}

TEST_F(DevserverRegistration, IdentifierCheckTellsTakenFromFree) {
    signUp("new@corvane.test", "newbie", "New-password-3");
    struct Case {
        std::string type;
        std::string identifier;
        std::string answer;
    };
    // The type does not narrow the search: a user name asked as EMAIL and an email asked as
    // USERNAME are both reported as taken.
    const Case cases[] = {
        {"EMAIL", vetEmail, "true"},           {"EMAIL", "Owner@Corvane.test", "true"},
        {"EMAIL", "new@corvane.test", "true"}, {"EMAIL", "free@corvane.test", "false"},
        {"EMAIL", "drvet", "true"},            {"USERNAME", "drvet", "true"},
        {"USERNAME", "newbie", "true"},        {"USERNAME", "free", "false"},
        {"USERNAME", vetEmail, "true"},
    };
    for (const Case& c : cases) {
        const auto result = postJson("/registration/check-user-identifier-exists",
                                     {{"identifierType", c.type}, {"identifier", c.identifier}});
        ASSERT_EQ(statusOf(result), 200) << c.type << ' ' << c.identifier;
        EXPECT_EQ(result->body, c.answer) << c.type << ' ' << c.identifier;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    }
    // The identifier is one that exists, so the 400 comes from the type alone. The match is exact:
    // lower-case "email" is refused although "EMAIL" is accepted.
    for (const std::string type : {"PHONE", "email", ""})
        EXPECT_EQ(statusOf(postJson("/registration/check-user-identifier-exists",
                                    {{"identifierType", type}, {"identifier", vetEmail}})),
                  400)
            << type;
}

// Sign-up checks what the app's form checks, before it hashes anything; no field may carry a control
// character, so no record of the outbox can be forged.
TEST_F(DevserverRegistration, SignUpRefusesWhatTheFormWouldRefuse) {
    struct Case {
        const char* name;
        std::string email, username, firstName, password;
    };
    // Each row breaks one rule and keeps the other fields valid, so a 400 points at that rule.
    // Lengths sit just past a limit: "New-3" is 5 characters, plus 124 makes 129. The line break
    // would otherwise start a second "to:" line in the outbox.
    const Case cases[] = {
        {"email without @", "new.corvane.test", "newbie", "New", "New-password-3"},
        {"email without a dot after @", "new@corvane", "newbie", "New", "New-password-3"},
        {"line break in the email", "new@corvane.test\nto: victim@corvane.test", "newbie", "New", "New-password-3"},
        {"user name of 51", "new@corvane.test", std::string(51, 'n'), "New", "New-password-3"},
        {"empty first name", "new@corvane.test", "newbie", "", "New-password-3"},
        {"tab in a name", "new@corvane.test", "newbie", "Ne\tw", "New-password-3"},
        {"password of 7", "new@corvane.test", "newbie", "New", "New-pa3"},
        {"password of 129", "new@corvane.test", "newbie", "New", "New-3" + std::string(124, 'p')},
        {"password without upper case", "new@corvane.test", "newbie", "New", "new-password-3"},
        {"password without a digit", "new@corvane.test", "newbie", "New", "New-password"},
    };
    for (const Case& c : cases) {
        const auto result = postJson("/registration/sign-up", {{"clientId", "corvane"}, {"email", c.email}, {"username", c.username},
                                                               {"firstName", c.firstName}, {"lastName", "Comer"}, {"password", c.password}});
        EXPECT_EQ(statusOf(result), 400) << c.name;
    }
    // Accented letters must pass. In UTF-8 é is the bytes C3 A9, which are negative as signed
    // char, so a careless "below 0x20" test would take them for control characters.
    signUp("new@corvane.test", "n\u00e9wbie", "N\u00e9w-password-3");
    std::istringstream outbox(readFile(_directory / "outbox.txt"));
    std::vector<std::string> records;
    for (std::string line; std::getline(outbox, line);)
        records.push_back(line);
    // The refused sign-ups above must have written nothing. It is an ASSERT because records[0] is
    // read next.
    ASSERT_EQ(records.size(), 1u) << "one record per line, and only for the account stored";
    EXPECT_TRUE(records[0].starts_with("to: new@corvane.test token: "));
}

// Checking names and signing up are rationed per client and in all: listing accounts by asking
// takes too long, as does making accounts by the thousand.
TEST_F(DevserverRegistration, ChecksAndSignUpsAreRationed) {
    // A burst, then a steady rate: what is answered grows with the time the requests took.
    const auto answeredAtMost = [](double burst, double perSecond, std::chrono::steady_clock::time_point since) {
        // With a burst of 120 and 2 per second, 3 seconds allow 120 + 6 + 1 = 127. The clock is
        // read when this is called, so call it after the loop to cover all requests.
        return burst + perSecond * std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count() + 1;
    };
    std::map<int, int> checks;
    std::string retryAfter;
    auto started = std::chrono::steady_clock::now();
    // The count must outrun the refill: 120 + 2 per second reaches 300 after 90 seconds, and a
    // loop that slow might see no 429 and leave retryAfter empty.
    for (int i = 0; i < 300; ++i) {
        const auto result = postJson("/registration/check-user-identifier-exists",
                                     {{"identifierType", "EMAIL"}, {"identifier", "guess" + std::to_string(i) + "@corvane.test"}});
        ++checks[statusOf(result)];
        if (statusOf(result) == 429)
            retryAfter = result->get_header_value("Retry-After");
    }
    EXPECT_GE(checks[200], 120);
    EXPECT_LE(checks[200], answeredAtMost(120, 2, started)) << "checks answered";
    // Together the two counts must make up all requests, so any other status fails here.
    EXPECT_EQ(checks[200] + checks[429], 300);
    EXPECT_FALSE(retryAfter.empty());

    std::map<int, int> signUps;
    started = std::chrono::steady_clock::now();
    // The user name is already taken, so admitted requests end in 409 and create no account, yet
    // still use up the allowance. The checks were exhausted just before, so 30 answers here also
    // show that sign-ups are counted separately.
    for (int i = 0; i < 40; ++i)
        ++signUps[statusOf(postJson("/registration/sign-up", {{"clientId", "corvane"}, {"email", "taken@corvane.test"}, {"username", "drvet"},
                                                              {"firstName", "A"}, {"lastName", "B"}, {"password", "New-password-3"}}))];
    EXPECT_GE(signUps[409], 30);
    EXPECT_LE(signUps[409], answeredAtMost(30, 0.5, started)) << "sign-ups answered";
    EXPECT_EQ(signUps[409] + signUps[429], 40);
}

TEST_F(DevserverRegistration, EmailVerificationUnlocksSignInOnce) {
    signUp("new@corvane.test", "newbie", "New-password-3");
    // The password is right; the 401 is due to the unverified email.
    EXPECT_EQ(statusOf(postLogin("new@corvane.test", "New-password-3")), 401);
    const std::string token = verificationTokenFor("new@corvane.test");
    EXPECT_TRUE(serverPrints(token)) << "the verification email was not shown";

    const auto verify = [&](const std::string& candidate) {
        return postJson("/registration/verify-email", {{"verificationToken", candidate}});
    };
    // A token that was not issued is refused, and the next line shows that the attempt did not
    // unlock the account.
    EXPECT_EQ(statusOf(verify("0123456789abcdef0123456789abcdef")), 400);
    EXPECT_EQ(statusOf(postLogin("new@corvane.test", "New-password-3")), 401);
    const auto verified = verify(token);
    ASSERT_EQ(statusOf(verified), 200);
    EXPECT_EQ(verified->body, "true");

    const SignIn session = signIn("newbie", "New-password-3");
    const json claims = claimsOf(session.accessToken);
    EXPECT_EQ(claims.at("preferred_username"), "newbie");
    // Compares the whole array, so an additional role fails as well as a missing one.
    EXPECT_EQ(claims.at("realm_access").at("roles"), json::array({"VET"}));
    EXPECT_EQ(statusOf(verify(token)), 400) << "a verification token works twice";
}
