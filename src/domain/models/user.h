#pragma once

#include "backend_api/generated/user_api_models.h"

#include <QString>
#include <optional>

namespace corvane {

// The signed-in user.
struct User {
    QString id;
    QString email;
    std::optional<QString> displayName;
    std::optional<QString> firstName;
    std::optional<QString> lastName;

    bool operator==(const User&) const = default;

    // Requires the profile's id and email; a profile without them is a MalformedResponseError.
    static User fromDto(const UserProfileResponse& profile);
    UpdateUserProfileRequest toUpdateDto() const;
};

// "User(id: …, email: …, displayName: …, firstName: …, lastName: …)", null for absent names.
QString toString(const User& user);
size_t qHash(const User& user, size_t seed = 0);

} // namespace corvane
