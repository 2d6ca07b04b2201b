#include "backend_api/generated/auth_api_models.h"

#include <algorithm>
#include <array>
#include <simdjson.h>

namespace corvane {
namespace {

constexpr std::array<const char*, 7> sessionMembers{"id",        "clientType", "browser",   "browserVersion",
                                                    "operatingSystem", "start", "lastAccess"};

int memberIndex(std::string_view key) {
    for (std::size_t i = 0; i < sessionMembers.size(); ++i)
        if (key == sessionMembers[i])
            return static_cast<int>(i);
    return -1;
}

// A member's value as the general parser would hold it; of an object or array only the kind, which is
// all the decoding asks of it.
Json valueOf(const simdjson::dom::element& element) {
    switch (element.type()) {
    case simdjson::dom::element_type::STRING:
        return Json(std::string(element.get_string().value_unsafe()));
    case simdjson::dom::element_type::INT64:
        return Json(element.get_int64().value_unsafe());
    case simdjson::dom::element_type::UINT64:
        return Json(element.get_uint64().value_unsafe());
    case simdjson::dom::element_type::DOUBLE:
        return Json(element.get_double().value_unsafe());
    case simdjson::dom::element_type::BOOL:
        return Json(element.get_bool().value_unsafe());
    case simdjson::dom::element_type::ARRAY:
        return Json::array();
    case simdjson::dom::element_type::OBJECT:
        return Json::object();
    case simdjson::dom::element_type::NULL_VALUE:
        break;
    }
    return Json(nullptr);
}

SessionInfoResponse sessionOf(const simdjson::dom::element& element) {
    simdjson::dom::object object;
    if (element.get_object().get(object))
        throw MalformedResponseError(std::string("expected a JSON object for ") + SessionInfoResponse::typeName);
    // A key given twice counts by its last value, as in the general way.
    std::array<Json, sessionMembers.size()> members;
    for (const auto member : object)
        if (const int index = memberIndex(member.key); index >= 0)
            members[index] = valueOf(member.value);
    return decodeSession([&members](const char* key) -> const Json* {
        const Json& value = members[memberIndex(key)];
        return value.is_null() ? nullptr : &value;
    });
}

} // namespace

// The whole text is parsed and checked first (simdjson, several times faster than the general parser),
// so that, as in the general way, a text that is not JSON is no list at all and the first malformed
// element is the error. Whatever simdjson refuses (numbers past 64 bits among it) takes the general way.
std::optional<std::vector<SessionInfoResponse>> decodeDirectly(std::string_view body,
                                                               std::type_identity<std::vector<SessionInfoResponse>>) {
    simdjson::dom::parser parser;
    simdjson::dom::array list;
    if (parser.parse(simdjson::padded_string(body)).get_array().get(list))
        return std::nullopt;
    std::vector<SessionInfoResponse> sessions;
    sessions.reserve(std::min<std::size_t>(list.size(), maxListItems));
    for (const simdjson::dom::element element : list)
        if (!element.is_null()) {
            requireRoomForItem(sessions.size());
            sessions.push_back(sessionOf(element));
        }
    return sessions;
}

} // namespace corvane
