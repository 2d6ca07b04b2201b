#pragma once

#include "domain/models/user.h"
#include "screens/common/models/form_status.h"
#include "screens/common/models/name_input.h"

#include <optional>
#include <variant>

namespace corvane {
namespace profile_settings_card_state {

struct Initial {
    User user;
    bool operator==(const Initial&) const = default;
};
struct EditMode : FormStatus {
    // The saved user; the inputs hold what is being typed.
    User user;
    NameInput displayName;
    NameInput firstName;
    NameInput lastName;
    bool operator==(const EditMode&) const = default;
};

} // namespace profile_settings_card_state

using ProfileSettingsCardState = std::variant<profile_settings_card_state::Initial, profile_settings_card_state::EditMode>;

// Found by argument-dependent lookup from the state holder template.
namespace profile_settings_card_state {
QString toString(const ProfileSettingsCardState& state);
} // namespace profile_settings_card_state
using profile_settings_card_state::toString;

// What the card shows for a name the profile does not have.
inline QString absentName() { return QStringLiteral("-"); }

// Who the card shows when nobody is signed in.
User placeholderUser();
const User& userOf(const ProfileSettingsCardState& state);

} // namespace corvane
