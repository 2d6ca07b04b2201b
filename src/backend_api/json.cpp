#include "backend_api/json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace corvane {

void requireRoomForItem(std::size_t heldItems) {
    if (heldItems >= maxListItems)
        throw MalformedResponseError("the answer holds more than " + std::to_string(maxListItems) + " items");
}

} // namespace corvane

namespace corvane::json {

const Json* field(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

QString toQString(const std::string& value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::optional<QString> text(const Json& object, const char* key) { return textOf(field(object, key), key); }

std::optional<qint64> integer(const Json& object, const char* key) { return integerOf(field(object, key), key); }

std::optional<QString> textOf(const Json* value, const char* key) {
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw MalformedResponseError(std::string("expected text in \"") + key + '"');
    return toQString(value->get_ref<const std::string&>());
}

std::optional<qint64> integerOf(const Json* value, const char* key) {
    if (!value)
        return std::nullopt;
    // A number no qint64 holds is as malformed as text: casting or wrapping it would make one up.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return static_cast<qint64>(number);
    } else if (value->is_number_integer()) {
        return value->get<qint64>();
    } else if (value->is_number_float()) {
        // -2^63 and 2^63 are exact doubles: whatever lies in [-2^63, 2^63) converts.
        const double number = std::trunc(value->get<double>());
        if (number >= -0x1p63 && number < 0x1p63)
            return static_cast<qint64>(number);
    } else {
        throw MalformedResponseError(std::string("expected a number in \"") + key + '"');
    }
    throw MalformedResponseError(std::string("the number in \"") + key + "\" is out of range");
}

Json from(const std::optional<QString>& value) { return value ? from(*value) : Json(nullptr); }
Json from(const QString& value) { return value.toStdString(); }
Json from(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }

} // namespace corvane::json
