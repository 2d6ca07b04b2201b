#include "backend_api/json.h"

#include <cmath>

namespace corvane::json {
namespace {

const Json* field(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

} // namespace

QString toQString(const std::string& value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::optional<QString> text(const Json& object, const char* key) {
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        throw MalformedResponseError(std::string("expected text in \"") + key + '"');
    return toQString(value->get_ref<const std::string&>());
}

std::optional<qint64> integer(const Json& object, const char* key) {
    const Json* value = field(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float())
        return static_cast<qint64>(std::trunc(value->get<double>()));
    throw MalformedResponseError(std::string("expected a number in \"") + key + '"');
}

Json from(const std::optional<QString>& value) { return value ? from(*value) : Json(nullptr); }
Json from(const QString& value) { return value.toStdString(); }
Json from(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }

} // namespace corvane::json
