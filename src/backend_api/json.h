#pragma once

#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace corvane {

using Json = nlohmann::ordered_json;

// A successful answer that does not fit the declared result. Deliberately not a corvane::Exception:
// callers that catch the typed failures must not swallow a malformed answer.
class MalformedResponseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A list answer holds at most this many items: sessions, the only list the services answer with,
// and far more of them than any account has. A longer one is refused like an answer past the size
// cap, before its items are decoded: 16 MiB of "{}," would decode to gigabytes.
inline constexpr std::size_t maxListItems = 100'000;

// Throws unless a list holding this many items may take one more.
void requireRoomForItem(std::size_t heldItems);

namespace json {

// The member's value, or nothing when it is absent or null.
const Json* field(const Json& object, const char* key);
std::optional<QString> text(const Json& object, const char* key);
std::optional<qint64> integer(const Json& object, const char* key);
// The same, for a value already looked up (nothing when absent or null); key names it in errors.
std::optional<QString> textOf(const Json* value, const char* key);
std::optional<qint64> integerOf(const Json* value, const char* key);
Json from(const std::optional<QString>& value);
Json from(const QString& value);
Json from(const std::optional<qint64>& value);
QString toQString(const std::string& value);

} // namespace json

// Decoding picks the model's decodeJson overload by argument-dependent lookup; a model without
// one does not compile.
template <typename T>
T fromJson(const Json& object) {
    if (!object.is_object())
        throw MalformedResponseError(std::string("expected a JSON object for ") + T::typeName);
    return decodeJson(object, std::type_identity<T>{});
}

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

// The declared result of an operation, from a successful JSON body.
template <typename T>
T decodeResult(const Json& value) {
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            throw MalformedResponseError("expected a JSON boolean");
        return value.get<bool>();
    } else if constexpr (IsVector<T>::value) {
        if (!value.is_array())
            throw MalformedResponseError("expected a JSON array");
        T items;
        for (const Json& element : value)
            if (!element.is_null()) {
                requireRoomForItem(items.size());
                items.push_back(fromJson<typename T::value_type>(element));
            }
        return items;
    } else {
        return fromJson<T>(value);
    }
}

} // namespace corvane
