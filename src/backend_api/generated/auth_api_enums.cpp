/*
 * Translates the enumerations to wire values and to readable names through tables indexed by the
 * enumerator's number. A value is cast to its index and looked up without a range check, so tables
 * and enumerations must change together. Going back from wire text is a linear search of the same
 * table.
 */
#include "backend_api/generated/auth_api_enums.h"

#include <array>

namespace corvane {
namespace {

// Entries stand in enumerator order, with generatedUnknown at 0. The login and the sign-up client
// ids share these two tables, so both enumerations must keep the same members in the same order.
constexpr std::array<const char*, 4> clientIdNames{"generatedUnknown", "quillet", "corvane", "tamsel"};
constexpr std::array<const char*, 4> clientIdWire{nullptr, "quillet", "corvane", "tamsel"};
constexpr std::array<const char*, 5> clientTypeNames{"generatedUnknown", "quillet", "corvane", "tamsel", "error"};
constexpr std::array<const char*, 5> clientTypeWire{nullptr, "quillet", "corvane", "tamsel", "error"};
constexpr std::array<const char*, 3> identifierTypeNames{"generatedUnknown", "email", "username"};
// UserExistsCheckRequestIdentifierType::email is 1, hence "EMAIL" here and "email" in the names
// above.
constexpr std::array<const char*, 3> identifierTypeWire{nullptr, "EMAIL", "USERNAME"};

// nullptr marks a member without a wire value; building a std::string from it would be undefined
// behaviour.
Json wireOf(const char* wire) { return wire ? Json(std::string(wire)) : Json(nullptr); }

template <typename Names>
QString textOf(const char* enumeration, const Names& names, size_t index) {
    return QLatin1String(enumeration) + QLatin1Char('.') + QLatin1String(names[index]);
}

size_t indexOf(auto value) { return static_cast<size_t>(value); }

} // namespace

Json toJson(LoginRequestClientId value) { return wireOf(clientIdWire[indexOf(value)]); }
Json toJson(SignUpRequestClientId value) { return wireOf(clientIdWire[indexOf(value)]); }
Json toJson(SessionInfoResponseClientType value) { return wireOf(clientTypeWire[indexOf(value)]); }
Json toJson(UserExistsCheckRequestIdentifierType value) { return wireOf(identifierTypeWire[indexOf(value)]); }

std::optional<SessionInfoResponseClientType> sessionClientTypeFromWire(const QString& wire) {
    // Starts at 1 because slot 0 holds nullptr, which no text may match. The comparison heeds
    // letter case: "corvane" gives member 2, "Corvane" nothing.
    for (size_t i = 1; i < clientTypeWire.size(); ++i)
        if (wire == QLatin1String(clientTypeWire[i]))
            return static_cast<SessionInfoResponseClientType>(i);
    return std::nullopt;
}

QString toString(LoginRequestClientId value) { return textOf("LoginRequestClientId", clientIdNames, indexOf(value)); }
QString toString(SignUpRequestClientId value) { return textOf("SignUpRequestClientId", clientIdNames, indexOf(value)); }
QString toString(SessionInfoResponseClientType value) {
    return textOf("SessionInfoResponseClientType", clientTypeNames, indexOf(value));
}
QString toString(UserExistsCheckRequestIdentifierType value) {
    return textOf("UserExistsCheckRequestIdentifierType", identifierTypeNames, indexOf(value));
}

} // namespace corvane
