/*
 * Checks reading and updating the signed-in user's profile over HTTP against a running devserver.
 * The tests sign in first, since both helpers need the access token in a bearer header; they read
 * through profileOf, write through putProfile and compare the server's answer to a write with what
 * a later read returns.
 */
#include "devserver_fixture.h"

using namespace corvane::devserver::test;

namespace {

class DevserverProfile : public DevserverTest {
protected:
    json profileOf(const std::string& accessToken) const {
        const auto result = send("GET", "/user/profile", {}, bearer(accessToken));
        // Throws instead of asserting, because gtest's ASSERT macros work only in functions that
        // return void. An error answer carries plain text, which json::parse would reject with a
        // less telling message.
        if (statusOf(result) != 200)
            throw std::runtime_error("profile read answered " + std::to_string(statusOf(result)));
        return json::parse(result->body);
    }
    httplib::Result putProfile(const json& body, const httplib::Headers& headers) const {
        return send("PUT", "/user/profile", body.dump(), headers);
    }
};

} // namespace

TEST_F(DevserverProfile, ReadShowsTheSignedInAccount) {
    const SignIn vet = signIn(vetEmail, vetPassword);
    const json profile = profileOf(vet.accessToken);
    EXPECT_EQ(profile.at("id"), claimsOf(vet.accessToken).at("sub"));
    EXPECT_EQ(profile.at("email"), vetEmail);
    EXPECT_EQ(profile.at("displayName"), "drvet");
    EXPECT_EQ(profile.at("firstName"), "Vera");
    EXPECT_EQ(profile.at("lastName"), "Vet");
    EXPECT_TRUE(profile.at("createdAt").is_number_integer());
    EXPECT_TRUE(profile.at("updatedAt").is_number_integer());
    EXPECT_EQ(profileOf(signIn(ownerEmail, ownerPassword).accessToken).at("displayName"), "petowner");
    EXPECT_EQ(statusOf(send("GET", "/user/profile")), 401);
}

TEST_F(DevserverProfile, UpdateChangesTheGivenNamesAndKeepsTheNullOnes) {
    const SignIn vet = signIn(vetEmail, vetPassword);
    const json before = profileOf(vet.accessToken);

    const auto updated = putProfile({{"displayName", "drvera"}, {"firstName", nullptr}, {"lastName", "Vetson"}},
                                    bearer(vet.accessToken));
    ASSERT_EQ(statusOf(updated), 200);
    EXPECT_EQ(updated->get_header_value("Content-Type"), "application/json");
    const json answer = json::parse(updated->body);
    EXPECT_EQ(answer.at("displayName"), "drvera");
    EXPECT_EQ(answer.at("firstName"), "Vera");
    EXPECT_EQ(answer.at("lastName"), "Vetson");
    EXPECT_EQ(answer.at("createdAt"), before.at("createdAt"));
    // Greater or equal, because the update can fall on the same clock tick as the earlier time.
    EXPECT_GE(answer.at("updatedAt").get<std::int64_t>(), before.at("updatedAt").get<std::int64_t>());
    EXPECT_EQ(profileOf(vet.accessToken), answer);

    // The new first name is acceptable by itself, so the read after the 409 shows that the whole
    // update is dropped and not just the name that is taken.
    const auto taken = putProfile({{"displayName", "petowner"}, {"firstName", "Vicky"}, {"lastName", nullptr}},
                                  bearer(vet.accessToken));
    ASSERT_EQ(statusOf(taken), 409);
    EXPECT_EQ(taken->body, "Username already exists");
    EXPECT_EQ(profileOf(vet.accessToken), answer) << "a refused update changed something";

    // The display name doubles as the sign-in name, and the password outlives the rename.
    EXPECT_EQ(claimsOf(signIn("drvera", vetPassword).accessToken).at("preferred_username"), "drvera");
    EXPECT_EQ(statusOf(putProfile({{"displayName", "x"}, {"firstName", "y"}, {"lastName", "z"}}, {})), 401);
}
