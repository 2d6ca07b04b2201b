/*
 * Checks how request models become JSON and how answers become models, partly by calling toJson
 * and the decoders directly and partly through the API classes against a local test server. A
 * server test first registers a canned answer for a method and path, then waits for the API call,
 * and finally looks at the recorded request or the decoded body. Session lists have two decoding
 * routes, and one test holds them to the same result for valid, odd and broken input.
 */
#include "pipeline_fixture.h"

#include <variant>

using namespace corvane;
using namespace corvane::test;

class RequestBodies : public PipelineFixture {};

TEST_F(RequestBodies, EveryModelWritesItsKeysInOrderAndNullsAsNull) {
    SessionInfoResponse unknownClient;
    unknownClient.id = QStringLiteral("s");
    // This member has no wire value, so it is written as null, just like the fields left unset.
    unknownClient.clientType = SessionInfoResponseClientType::generatedUnknown;
    struct Case {
        const char* name;
        Json body;
        const char* expected;
    };
    // The dumped text is compared rather than a parsed value, so a change in key order fails as
    // well, and so does leaving out a key whose value is null.
    const Case cases[] = {
        {"login", toJson(LoginRequest{LoginRequestClientId::corvane, "vet@x.org", "pw"}),
         R"({"clientId":"corvane","username":"vet@x.org","password":"pw"})"},
        {"refresh", toJson(RefreshRequest{"r1"}), R"({"refreshToken":"r1"})"},
        {"logout", toJson(LogoutRequest{"r2"}), R"({"refreshToken":"r2"})"},
        {"change password", toJson(ChangePasswordRequest{"old", "new", "new2"}),
         R"({"currentPassword":"old","newPassword":"new","confirmPassword":"new2"})"},
        {"sign up", toJson(SignUpRequest{SignUpRequestClientId::corvane, "e@x.org", "nick", "Ann", "Lee", "pw"}),
         R"({"clientId":"corvane","email":"e@x.org","username":"nick","firstName":"Ann","lastName":"Lee","password":"pw"})"},
        {"check email", toJson(UserExistsCheckRequest{UserExistsCheckRequestIdentifierType::email, "e@x.org"}),
         R"({"identifierType":"EMAIL","identifier":"e@x.org"})"},
        {"check username", toJson(UserExistsCheckRequest{UserExistsCheckRequestIdentifierType::username, "nick"}),
         R"({"identifierType":"USERNAME","identifier":"nick"})"},
        {"verify", toJson(VerifyEmailRequest{"tok"}), R"({"verificationToken":"tok"})"},
        {"profile update without first name", toJson(UpdateUserProfileRequest{"nick", std::nullopt, "Lee"}),
         R"({"displayName":"nick","firstName":null,"lastName":"Lee"})"},
        {"session with unknown client", toJson(unknownClient),
         R"({"id":"s","clientType":null,"browser":null,"browserVersion":null,"operatingSystem":null,"start":null,"lastAccess":null})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.body.dump(), c.expected) << c.name;
}

TEST_F(RequestBodies, SignOutIsADeleteWithAJsonBody) {
    // The answer has to be registered before the call, which goes out at once and is matched by
    // method and path.
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    wait(authApi.authLogoutDelete({"refresh-1"}));
    EXPECT_EQ(onlyRequest().method, QByteArray("DELETE"));
    EXPECT_EQ(onlyRequest().body, QByteArray(R"({"refreshToken":"refresh-1"})"));
}

TEST_F(RequestBodies, ProfileUpdateSendsAllThreeNames) {
    server.on("PUT", "/user/profile", CannedResponse::json(200, R"({"id":"1","email":"e"})"));
    // The missing first name travels as an explicit null, so the server sees all three keys in
    // every update.
    const auto response = wait(userApi.userProfilePut({"nick", std::nullopt, "Lee"}));
    EXPECT_EQ(onlyRequest().body, QByteArray(R"({"displayName":"nick","firstName":null,"lastName":"Lee"})"));
    EXPECT_EQ(response.body->id, QStringLiteral("1"));
}

class ResponseDecoding : public PipelineFixture {};

TEST_F(ResponseDecoding, AccessTokenResponseTakesEveryFieldAndTruncatesNumbers) {
    // Fractions are cut towards zero: 300.9 gives 300 and -1800.7 gives -1800, where rounding down
    // would give -1801. The unknown key "extra" is ignored.
    server.on("POST", "/auth/login",
              CannedResponse::json(200, R"({"accessToken":"a","expiresIn":300.9,"refreshExpiresIn":-1800.7,
                  "refreshToken":"r","tokenType":"Bearer","notBeforePolicy":0,"sessionState":"s","scope":"openid","extra":1})"));
    // The body is copied out, because the response it belongs to is a temporary that ends with
    // this statement.
    const auto body = *wait(authApi.authLoginPost({})).body;
    EXPECT_EQ(body, (SuccessfulAccessTokenResponse{"a", 300, -1800, "r", "Bearer", 0, "s", "openid"}));
}

TEST_F(ResponseDecoding, SessionListDropsNullsAndDecodesClientTypeByExactWireValue) {
    // Seven elements give six sessions, as the null is dropped and later ones move up: index 1
    // holds id "2" and index 4 holds id "5". The last access time needs a 64-bit integer.
    server.on("GET", "/auth/sessions", CannedResponse::json(200, R"([
        {"id":"1","clientType":"error","browser":"Firefox","browserVersion":"120","operatingSystem":"Linux","start":1,"lastAccess":1700000000000.75},
        null,
        {"id":"2","clientType":"CORVANE"},
        {"id":"3","clientType":7},
        {"id":"4"},
        {"id":"5","clientType":"corvane"},
        {"id":"6","clientType":null}])"));
    const auto sessions = *wait(authApi.authSessionsGet()).body;
    ASSERT_EQ(sessions.size(), 6u);
    EXPECT_EQ(sessions[0], (SessionInfoResponse{"1", SessionInfoResponseClientType::error, "Firefox", "120", "Linux", 1,
                                                1700000000000}));
    // An upper-case name, a number, an absent key and a null all leave the client type empty. None
    // of them makes the list fail, so an unfamiliar client cannot hide a user's other sessions.
    for (size_t i : {1u, 2u, 3u, 5u})
        EXPECT_EQ(sessions[i].clientType, std::nullopt) << sessions[i].id->toStdString();
    EXPECT_EQ(sessions[4].clientType, SessionInfoResponseClientType::corvane);
}

// A session list read straight from the bytes comes out as the general way makes it from the parsed
// value: the same sessions, or the same error, for every shape an answer can take.
TEST(SessionListDecoding, ReadingStraightFromTheBytesDecodesAsTheGeneralWay) {
    using Sessions = std::vector<SessionInfoResponse>;
    // The parser is told not to throw and returns a discarded value for broken text. The whole
    // body is then decoded as one JSON string, so broken text and a valid non-list value go
    // through the same decoder.
    const auto generalWay = [](const std::string& body) {
        const Json parsed = Json::parse(body, nullptr, false);
        return decodeResult<Sessions>(parsed.is_discarded() ? Json(body) : parsed);
    };
    // Turns a decoder's result into one comparable value, either the sessions or the error's
    // message. Two failures therefore count as equal only if their messages agree; other
    // exceptions pass through and fail the test.
    const auto outcome = [](const auto& decode) -> std::variant<Sessions, std::string> {
        try {
            return decode();
        } catch (const MalformedResponseError& error) {
            return std::string(error.what());
        }
    };
    // The bodies cover repeated and nested keys, values of the wrong type, text that breaks off or
    // goes on after the list, and bytes that are not valid UTF-8. The large numbers sit on both
    // sides of the signed 64-bit limits: 9223372036854775807 still fits and 9223372036854775808
    // does not.
    const std::string bodies[] = {
        R"([])",
        R"([null, {"id":"a","clientType":"quillet","browser":"Edge","browserVersion":"9","operatingSystem":"iOS","start":1,"lastAccess":2}])",
        R"([{"id":"a","extra":{"deep":[1,{"id":"nested"}]},"browser":null,"start":1.9,"lastAccess":-2.5}])",
        R"([{"id":"first","id":"last","start":1,"start":2}])",
        R"([{"id":"a"}, 7])",
        R"([{"id":"a"}, [{"id":"in an array"}]])",
        R"([{"id":"a"}, {"id":7}])",
        R"([{"start":"1"}])",
        R"([{"lastAccess":1e30}])",
        R"([{"lastAccess":18446744073709551615}])",
        R"([{"id":{"x":1}}, {"id":"b","browser":[1]}])",
        R"([{"clientType":["corvane"]}, {"clientType":"tamsel"}])",
        R"({"id":"a"})",
        R"("text")",
        R"(17)",
        R"([{"id":"a"}] trailing)",
        R"([{"id":"a"},])",
        R"([{"id":"a", 7}])",
        R"([{"id":"\u00e9\ud83d\ude00"}])",
        R"([{"id":"a"}, {"id":7}, )",
        "\xEF\xBB\xBF[{\"id\":\"after a byte order mark\"}]",
        R"([{"start":9223372036854775807,"lastAccess":9223372036854775808}])",
        R"([{"start":-9223372036854775808,"lastAccess":-9223372036854775809}])",
        R"([{"lastAccess":123456789012345678901234567890}])",
        R"([{"start":0.0,"lastAccess":-0}, {"start":true}])",
        R"([{"id":"bad \udc00 surrogate"}])",
        "[{\"id\":\"\xff\"}]",
    };
    for (const std::string& body : bodies) {
        const auto expected = outcome([&] { return generalWay(body); });
        const auto read = outcome([&] {
            // An empty result means the direct reader leaves this body to the general way. It may
            // decline any input, but a value or error it does produce has to match.
            auto direct = decodeDirectly(body, std::type_identity<Sessions>{});
            return direct ? std::move(*direct) : generalWay(body);
        });
        // Variants compare the kind of outcome first, so a list never equals an error.
        EXPECT_EQ(read, expected) << body;
    }
}

TEST_F(ResponseDecoding, ProfileWithoutTimestampsHasThemNull) {
    // Only three of the seven fields are sent; the names and timestamps left out decode to empty
    // values without an error.
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"u1","email":"e@x.org","displayName":"nick"})"));
    const auto profile = *wait(userApi.userProfileGet()).body;
    EXPECT_EQ(profile, (UserProfileResponse{"u1", "e@x.org", "nick", std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    // The text form writes empty fields as null instead of skipping them, in the order the model
    // declares them.
    EXPECT_EQ(toString(profile), QStringLiteral(R"({"id":"u1","email":"e@x.org","displayName":"nick","firstName":null,)"
                                                R"("lastName":null,"createdAt":null,"updatedAt":null})"));
}

TEST_F(ResponseDecoding, AvailabilityCheckAnswersTheBoolean) {
    // The answer is a bare JSON value with no object around it, so the decoder has to accept a
    // boolean at the top level.
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "true"));
    EXPECT_EQ(wait(authApi.registrationCheckUserIdentifierExistsPost({})).body, true);
    // Registering the same route again replaces the earlier answer; otherwise the second call
    // would still get true.
    server.on("POST", "/registration/check-user-identifier-exists", CannedResponse::json(200, "false"));
    EXPECT_EQ(wait(authApi.registrationCheckUserIdentifierExistsPost({})).body, false);
}

TEST_F(ResponseDecoding, SessionIdIsOnePathSegment) {
    // The id "a/b?c" has to arrive as "a%2Fb%3Fc". Sent as it stands, the slash would start
    // another path segment and the question mark would begin the query.
    server.on("DELETE", "/auth/sessions/a%2Fb%3Fc", CannedResponse::json(200, ""));
    EXPECT_EQ(wait(authApi.authSessionsSessionIdDelete("a/b?c")).statusCode, 200);
}

// This text is separate from the wire value: generatedUnknown has a name here although it is
// written as null in JSON, and username appears in lower case although it is sent as "USERNAME".
TEST(EnumerationText, NamesEnumerationAndMember) {
    EXPECT_EQ(toString(SessionInfoResponseClientType::corvane), QStringLiteral("SessionInfoResponseClientType.corvane"));
    EXPECT_EQ(toString(SessionInfoResponseClientType::generatedUnknown),
              QStringLiteral("SessionInfoResponseClientType.generatedUnknown"));
    EXPECT_EQ(toString(LoginRequestClientId::corvane), QStringLiteral("LoginRequestClientId.corvane"));
    EXPECT_EQ(toString(UserExistsCheckRequestIdentifierType::username),
              QStringLiteral("UserExistsCheckRequestIdentifierType.username"));
    // Pins the member's number, so adding or moving a member ahead of it shows up here.
    EXPECT_EQ(static_cast<int>(SessionInfoResponseClientType::tamsel), 3);
}
