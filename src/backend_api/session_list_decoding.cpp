#include "backend_api/generated/auth_api_models.h"

#include <array>
#include <cstring>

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

// Hears the parser's events for one JSON array of sessions and decodes each element as it ends. As the
// general way does, the first malformed element is the error, reported only once the whole text has
// parsed (a text that is not JSON is no list at all).
class SessionListReader final : public nlohmann::json_sax<Json> {
public:
    bool notAList = false;
    std::vector<SessionInfoResponse> sessions;
    std::optional<MalformedResponseError> firstError;

    bool null() override { return scalar(Json(nullptr)); }
    bool boolean(bool value) override { return scalar(Json(value)); }
    bool number_integer(number_integer_t value) override { return scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(Json(value)); }
    bool string(string_t& value) override { return scalar(Json(std::move(value))); }
    // JSON text has no binary values.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool key(string_t& key) override {
        if (_depth == 2 && _elementIsObject)
            _member = memberIndex(key);
        return true;
    }
    bool end_object() override {
        if (--_depth == 1 && _elementIsObject)
            endElement();
        return true;
    }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A value where the depth puts it: the whole text, an element of the list, or a member of one.
    bool scalar(Json value) {
        if (_depth == 0) {
            notAList = true;
            return false;
        }
        if (_depth == 1 && !value.is_null())
            elementIsNoObject();
        else if (_depth == 2 && _elementIsObject && _member >= 0)
            _members[_member] = std::move(value);
        return true;
    }

    bool open(bool array) {
        if (_depth == 0 && !array) {
            notAList = true;
            return false;
        }
        if (_depth == 1) {
            _elementIsObject = !array;
            if (array)
                elementIsNoObject();
            else
                _members.fill(Json());
        } else if (_depth == 2 && _elementIsObject && _member >= 0) {
            _members[_member] = array ? Json::array() : Json::object();
        }
        ++_depth;
        return true;
    }

    void endElement() {
        try {
            sessions.push_back(decodeSession([this](const char* key) -> const Json* {
                const Json& value = _members[memberIndex(key)];
                return value.is_null() ? nullptr : &value;
            }));
        } catch (const MalformedResponseError& error) {
            if (!firstError)
                firstError = error;
        }
    }

    void elementIsNoObject() {
        if (!firstError)
            firstError = MalformedResponseError(std::string("expected a JSON object for ") + SessionInfoResponse::typeName);
    }

    int _depth = 0;
    bool _elementIsObject = false;
    int _member = -1;
    std::array<Json, sessionMembers.size()> _members;
};

} // namespace

std::optional<std::vector<SessionInfoResponse>> decodeDirectly(std::string_view body,
                                                               std::type_identity<std::vector<SessionInfoResponse>>) {
    SessionListReader reader;
    const bool parsed = Json::sax_parse(body.begin(), body.end(), &reader);
    if (!parsed || reader.notAList)
        return std::nullopt;
    if (reader.firstError)
        throw *reader.firstError;
    return std::move(reader.sessions);
}

} // namespace corvane
