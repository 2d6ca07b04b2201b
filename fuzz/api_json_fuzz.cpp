// The decoding of a successful answer of the auth and user services into the declared result of
// each operation. The first byte picks the result type; the rest is the body, which goes through
// the same steps as in ServiceClient: a body nested too deeply or that is not JSON is kept as a JSON
// string, then decodeResult<T> runs. (ServiceClient itself needs the network; only its decoding
// steps are repeated here.) A decode may refuse the body with MalformedResponseError; one that
// succeeds must agree with the JSON field by field and survive its own encoding.
#include "backend_api/generated/auth_api_models.h"
#include "backend_api/generated/user_api_models.h"
#include "backend_api/json.h"
#include "fuzz_check.h"
#include "platform/json_nesting.h"

#include <QByteArray>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace corvane;

namespace {

Json bodyAsJson(const QByteArray& body) {
    if (!nestsDeeperThan(std::string_view(body.constData(), static_cast<std::size_t>(body.size())))) {
        Json value = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
        if (!value.is_discarded())
            return value;
    }
    return Json(body.toStdString());
}

const Json* present(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

void checkText(const Json& object, const char* key, const std::optional<QString>& decoded) {
    const Json* value = present(object, key);
    FUZZ_CHECK(decoded.has_value() == (value != nullptr));
    if (value)
        FUZZ_CHECK(*decoded == json::toQString(value->get<std::string>()));
}

// A number the model holds is the JSON number itself, a fraction cut towards zero.
void checkInteger(const Json& object, const char* key, const std::optional<qint64>& decoded) {
    const Json* value = present(object, key);
    FUZZ_CHECK(decoded.has_value() == (value != nullptr));
    if (!value)
        return;
    if (value->is_number_unsigned())
        FUZZ_CHECK(*decoded >= 0 && static_cast<std::uint64_t>(*decoded) == value->get<std::uint64_t>());
    else if (value->is_number_integer())
        FUZZ_CHECK(*decoded == value->get<std::int64_t>());
    else
        FUZZ_CHECK(static_cast<double>(*decoded) == std::trunc(value->get<double>()));
}

void checkFields(const Json& object, const SuccessfulAccessTokenResponse& model) {
    checkText(object, "accessToken", model.accessToken);
    checkInteger(object, "expiresIn", model.expiresIn);
    checkInteger(object, "refreshExpiresIn", model.refreshExpiresIn);
    checkText(object, "refreshToken", model.refreshToken);
    checkText(object, "tokenType", model.tokenType);
    checkInteger(object, "notBeforePolicy", model.notBeforePolicy);
    checkText(object, "sessionState", model.sessionState);
    checkText(object, "scope", model.scope);
}

void checkFields(const Json& object, const SessionInfoResponse& model) {
    checkText(object, "id", model.id);
    // A client type the app does not know is no client type, not a failure.
    const auto clientType = object.find("clientType");
    if (model.clientType)
        FUZZ_CHECK(clientType != object.end() && clientType->is_string() &&
                   toJson(*model.clientType) == *clientType);
    else if (clientType != object.end() && clientType->is_string())
        FUZZ_CHECK(!sessionClientTypeFromWire(json::toQString(clientType->get<std::string>())));
    checkText(object, "browser", model.browser);
    checkText(object, "browserVersion", model.browserVersion);
    checkText(object, "operatingSystem", model.operatingSystem);
    checkInteger(object, "start", model.start);
    checkInteger(object, "lastAccess", model.lastAccess);
}

void checkFields(const Json& object, const UserProfileResponse& model) {
    checkText(object, "id", model.id);
    checkText(object, "email", model.email);
    checkText(object, "displayName", model.displayName);
    checkText(object, "firstName", model.firstName);
    checkText(object, "lastName", model.lastName);
    checkInteger(object, "createdAt", model.createdAt);
    checkInteger(object, "updatedAt", model.updatedAt);
}

template <typename T>
std::optional<T> decoded(const Json& body) {
    try {
        return decodeResult<T>(body);
    } catch (const MalformedResponseError&) {
        return std::nullopt;
    }
}

template <typename Model>
void checkModel(const Json& body) {
    const auto model = decoded<Model>(body);
    if (!model)
        return;
    FUZZ_CHECK(body.is_object());
    checkFields(body, *model);
    const auto again = decoded<Model>(toJson(*model));
    FUZZ_CHECK(again && *again == *model);
}

void checkSessions(const Json& body) {
    const auto sessions = decoded<std::vector<SessionInfoResponse>>(body);
    if (!sessions)
        return;
    FUZZ_CHECK(body.is_array());
    // Null entries are skipped; every other entry is one session, in order.
    std::size_t index = 0;
    Json encoded = Json::array();
    for (const Json& element : body) {
        if (element.is_null())
            continue;
        FUZZ_CHECK(index < sessions->size());
        checkFields(element, (*sessions)[index]);
        encoded.push_back(toJson((*sessions)[index]));
        ++index;
    }
    FUZZ_CHECK(index == sessions->size());
    const auto again = decoded<std::vector<SessionInfoResponse>>(encoded);
    FUZZ_CHECK(again && *again == *sessions);
}

void checkBoolean(const Json& body) {
    const auto value = decoded<bool>(body);
    FUZZ_CHECK(value.has_value() == body.is_boolean());
    if (value)
        FUZZ_CHECK(*value == body.get<bool>());
}

void checkDynamic(const Json& body) {
    const auto value = decoded<Json>(body);
    FUZZ_CHECK(value && *value == body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const Json body = bodyAsJson(QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1)));
    switch (data[0] % 5) {
    case 0: checkModel<SuccessfulAccessTokenResponse>(body); break;
    case 1: checkSessions(body); break;
    case 2:
        checkModel<UserProfileResponse>(body);
        if (const auto profile = decoded<UserProfileResponse>(body)) {
            // The profile's own text form is its JSON.
            const Json text = Json::parse(toString(*profile).toStdString(), nullptr, false);
            FUZZ_CHECK(text.is_object() && text == toJson(*profile));
        }
        break;
    case 3: checkBoolean(body); break;
    case 4: checkDynamic(body); break;
    }
    return 0;
}
