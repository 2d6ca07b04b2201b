/*
 * Defines what the name card can be asked to do: start editing, take new text for one of the three
 * names, save or cancel. A change carries its field's whole text; save and cancel carry nothing,
 * as the names and the saved user are read from the current state. Apart from the start of
 * editing, these events belong to edit mode, and their handlers throw outside it.
 */
#pragma once

#include <QString>
#include <variant>

namespace corvane {
namespace profile_settings_card_event {

struct EditNameSettings {
    bool operator==(const EditNameSettings&) const = default;
};
struct DisplayNameChanged {
    QString displayName;
    bool operator==(const DisplayNameChanged&) const = default;
};
struct FirstNameChanged {
    QString firstName;
    bool operator==(const FirstNameChanged&) const = default;
};
struct LastNameChanged {
    QString lastName;
    bool operator==(const LastNameChanged&) const = default;
};
struct SaveNameSettings {
    bool operator==(const SaveNameSettings&) const = default;
};
struct CancelNameSettingsEditMode {
    bool operator==(const CancelNameSettingsEditMode&) const = default;
};

} // namespace profile_settings_card_event

using ProfileSettingsCardEvent =
    std::variant<profile_settings_card_event::EditNameSettings, profile_settings_card_event::DisplayNameChanged,
                 profile_settings_card_event::FirstNameChanged, profile_settings_card_event::LastNameChanged,
                 profile_settings_card_event::SaveNameSettings, profile_settings_card_event::CancelNameSettingsEditMode>;

QString toString(const ProfileSettingsCardEvent& event);

} // namespace corvane
