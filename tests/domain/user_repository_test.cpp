#include "domain/exceptions/user_exceptions.h"
#include "support/domain_fixture.h"

using namespace corvane;
using namespace corvane::test;

class Profile : public RepositoryFixture {};

TEST_F(Profile, ReadCarriesTheStoredAccessTokenAndBuildsTheUser) {
    storeTokens(QStringLiteral("access-1"), QStringLiteral("r"));
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"u1","email":"e1","displayName":"Ann","createdAt":5})"));
    const User user = await(userRepository.getUser());
    EXPECT_EQ(server.requests()[0].header("authorization"), QByteArray("Bearer access-1"));
    EXPECT_EQ(toString(user), QStringLiteral("User(id: u1, email: e1, displayName: Ann, firstName: null, lastName: null)"));
    EXPECT_EQ(user, await(userRepository.getUser()));
    EXPECT_EQ(qHash(user), qHash(await(userRepository.getUser())));
}

TEST_F(Profile, FailuresOfReadAndUpdate) {
    server.on("GET", "/user/profile", CannedResponse::text(401, ""));
    EXPECT_THROW(await(userRepository.getUser()), FailedToLoadUserException);
    server.on("PUT", "/user/profile", CannedResponse::text(500, ""));
    EXPECT_THROW(await(userRepository.updateUser({})), FailedToUpdateUserException);
    server.on("PUT", "/user/profile", CannedResponse::json(204, ""));
    EXPECT_THROW(await(userRepository.updateUser({})), MalformedResponseError);
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"email":"e1"})"));
    EXPECT_THROW(await(userRepository.getUser()), MalformedResponseError);
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"u1"})"));
    EXPECT_THROW(await(userRepository.getUser()), MalformedResponseError);
}

TEST_F(Profile, UpdateSendsTheEditedNamesAndAnswersTheStoredProfile) {
    const User edited{QStringLiteral("u1"), QStringLiteral("e1"), QStringLiteral("nick"), std::nullopt, QStringLiteral("Lee")};
    server.on("PUT", "/user/profile", CannedResponse::json(200, R"({"id":"u1","email":"e1","displayName":"nick","lastName":"Lee"})"));
    const User updated = await(userRepository.updateUser(edited.toUpdateDto()));
    EXPECT_EQ(server.requests()[0].body, QByteArray(R"({"displayName":"nick","firstName":null,"lastName":"Lee"})"));
    EXPECT_EQ(updated, edited);
}
