/*
 * Declares the profile as it is received and the update that is sent, with conversions for both;
 * their fields are optional, so a missing value stays distinct from an empty text.
 */
#pragma once

#include "backend_api/json.h"

#include <QString>
#include <optional>

namespace corvane {

struct UserProfileResponse {
    // fromJson names the model by this when the answer is not a JSON object.
    static constexpr const char* typeName = "UserProfileResponse";
    std::optional<QString> id;
    std::optional<QString> email;
    std::optional<QString> displayName;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<qint64> createdAt;
    std::optional<qint64> updatedAt;
    // Compares the timestamps too: profiles that differ just in updatedAt are unequal.
    bool operator==(const UserProfileResponse&) const = default;
};

struct UpdateUserProfileRequest {
    std::optional<QString> displayName;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    bool operator==(const UpdateUserProfileRequest&) const = default;
};

Json toJson(const UserProfileResponse& model);
Json toJson(const UpdateUserProfileRequest& model);
UserProfileResponse decodeJson(const Json& object, std::type_identity<UserProfileResponse>);

// Its JSON text.
QString toString(const UserProfileResponse& model);

} // namespace corvane
