/*
 * Writes the models as JSON objects and reads the two answer models back. Json keeps insertion
 * order, so members appear as listed here. On reading, an absent or null member becomes nullopt,
 * while one of the wrong type throws MalformedResponseError; the session's clientType is the
 * exception. Sessions are read through a key lookup passed as a function, so decodeSession does
 * not depend on how the object is stored.
 */
#include "backend_api/generated/auth_api_models.h"

namespace corvane {

using json::from;

Json toJson(const LoginRequest& model) {
    return {{"clientId", toJson(model.clientId)}, {"username", from(model.username)}, {"password", from(model.password)}};
}

// Both pairs of braces are needed: the inner one is a key with its value, the outer one the
// object. {"refreshToken", "abc"} alone would become an array of two texts.
Json toJson(const RefreshRequest& model) { return {{"refreshToken", from(model.refreshToken)}}; }

Json toJson(const LogoutRequest& model) { return {{"refreshToken", from(model.refreshToken)}}; }

Json toJson(const ChangePasswordRequest& model) {
    return {{"currentPassword", from(model.currentPassword)},
            {"newPassword", from(model.newPassword)},
            {"confirmPassword", from(model.confirmPassword)}};
}

Json toJson(const SignUpRequest& model) {
    return {{"clientId", toJson(model.clientId)},   {"email", from(model.email)},
            {"username", from(model.username)},     {"firstName", from(model.firstName)},
            {"lastName", from(model.lastName)},     {"password", from(model.password)}};
}

Json toJson(const UserExistsCheckRequest& model) {
    return {{"identifierType", toJson(model.identifierType)}, {"identifier", from(model.identifier)}};
}

Json toJson(const VerifyEmailRequest& model) { return {{"verificationToken", from(model.verificationToken)}}; }

// An empty optional is written as null, not left out; decodeJson reads it back as empty.
Json toJson(const SuccessfulAccessTokenResponse& model) {
    return {{"accessToken", from(model.accessToken)},   {"expiresIn", from(model.expiresIn)},
            {"refreshExpiresIn", from(model.refreshExpiresIn)}, {"refreshToken", from(model.refreshToken)},
            {"tokenType", from(model.tokenType)},       {"notBeforePolicy", from(model.notBeforePolicy)},
            {"sessionState", from(model.sessionState)}, {"scope", from(model.scope)}};
}

// Both an empty clientType and generatedUnknown are written as null, so generatedUnknown comes
// back as empty.
Json toJson(const SessionInfoResponse& model) {
    return {{"id", from(model.id)},
            {"clientType", model.clientType ? toJson(*model.clientType) : Json(nullptr)},
            {"browser", from(model.browser)},
            {"browserVersion", from(model.browserVersion)},
            {"operatingSystem", from(model.operatingSystem)},
            {"start", from(model.start)},
            {"lastAccess", from(model.lastAccess)}};
}

// Values go to the struct's fields by position, so this order must follow the declaration;
// swapping two texts such as tokenType and scope would still compile. Members are read from left
// to right, and the first malformed one throws.
SuccessfulAccessTokenResponse decodeJson(const Json& object, std::type_identity<SuccessfulAccessTokenResponse>) {
    return {json::text(object, "accessToken"),  json::integer(object, "expiresIn"),
            json::integer(object, "refreshExpiresIn"), json::text(object, "refreshToken"),
            json::text(object, "tokenType"),    json::integer(object, "notBeforePolicy"),
            json::text(object, "sessionState"), json::text(object, "scope")};
}

SessionInfoResponse decodeJson(const Json& object, std::type_identity<SessionInfoResponse>) {
    return decodeSession([&object](const char* key) { return json::field(object, key); });
}

// The lookup must return nullptr for null as well as for absent members. Its pointers must survive
// later lookups: clientType is fetched first but read after the one for "id".
SessionInfoResponse decodeSession(const std::function<const Json*(const char*)>& member) {
    const Json* clientType = member("clientType");
    // An unfamiliar client must not spoil the whole list: a number or an unknown text gives an
    // empty clientType, whereas a number in "browser" throws.
    const bool clientTypeIsText = clientType && clientType->is_string();
    return {json::textOf(member("id"), "id"),
            clientTypeIsText ? sessionClientTypeFromWire(json::toQString(clientType->get_ref<const std::string&>())) : std::nullopt,
            json::textOf(member("browser"), "browser"),
            json::textOf(member("browserVersion"), "browserVersion"),
            json::textOf(member("operatingSystem"), "operatingSystem"),
            json::integerOf(member("start"), "start"),
            json::integerOf(member("lastAccess"), "lastAccess")};
}

} // namespace corvane
