#include "domain/models/user.h"

#include "backend_api/json.h"

#include <QHash>

namespace corvane {
namespace {

QString orNull(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }

} // namespace

User User::fromDto(const UserProfileResponse& profile) {
    if (!profile.id || !profile.email)
        throw MalformedResponseError("the profile has no id or no email");
    return {*profile.id, *profile.email, profile.displayName, profile.firstName, profile.lastName};
}

UpdateUserProfileRequest User::toUpdateDto() const { return {displayName, firstName, lastName}; }

QString toString(const User& user) {
    return QStringLiteral("User(id: %1, email: %2, displayName: %3, firstName: %4, lastName: %5)")
        .arg(user.id, user.email, orNull(user.displayName), orNull(user.firstName), orNull(user.lastName));
}

size_t qHash(const User& user, size_t seed) {
    return qHashMulti(seed, user.id, user.email, orNull(user.displayName), orNull(user.firstName),
                      orNull(user.lastName), user.displayName.has_value(), user.firstName.has_value(),
                      user.lastName.has_value());
}

} // namespace corvane
