/*
 * Converts profile models to JSON and back, with null standing for an empty optional in both
 * directions.
 */
#include "backend_api/generated/user_api_models.h"

namespace corvane {

using json::from;

Json toJson(const UserProfileResponse& model) {
    return {{"id", from(model.id)},           {"email", from(model.email)},
            {"displayName", from(model.displayName)}, {"firstName", from(model.firstName)},
            {"lastName", from(model.lastName)}, {"createdAt", from(model.createdAt)},
            {"updatedAt", from(model.updatedAt)}};
}

// The three members are written even when empty: with just firstName set, displayName and lastName
// go out as null.
Json toJson(const UpdateUserProfileRequest& model) {
    return {{"displayName", from(model.displayName)},
            {"firstName", from(model.firstName)},
            {"lastName", from(model.lastName)}};
}

// Filled by position: the order must match the struct's fields.
UserProfileResponse decodeJson(const Json& object, std::type_identity<UserProfileResponse>) {
    return {json::text(object, "id"),        json::text(object, "email"),
            json::text(object, "displayName"), json::text(object, "firstName"),
            json::text(object, "lastName"),  json::integer(object, "createdAt"),
            json::integer(object, "updatedAt")};
}

// The text includes the e-mail address and names, which matters wherever it is logged.
QString toString(const UserProfileResponse& model) { return json::toQString(toJson(model).dump()); }

} // namespace corvane
