/*
 * Defines what the change-password form can report: new text in one of its three fields, or a
 * submit. Each edit carries its field's whole text; the submit carries nothing, as the passwords
 * are then taken from the state that the earlier edits built up.
 */
#pragma once

#include <QString>
#include <variant>

namespace corvane {
namespace change_password_dialog_event {

struct CurrentPasswordChanged {
    QString currentPassword;
    bool operator==(const CurrentPasswordChanged&) const = default;
};
struct NewPasswordChanged {
    QString newPassword;
    bool operator==(const NewPasswordChanged&) const = default;
};
struct ConfirmPasswordChanged {
    QString confirmPassword;
    bool operator==(const ConfirmPasswordChanged&) const = default;
};
struct Submitted {
    bool operator==(const Submitted&) const = default;
};

} // namespace change_password_dialog_event

using ChangePasswordDialogEvent =
    std::variant<change_password_dialog_event::CurrentPasswordChanged, change_password_dialog_event::NewPasswordChanged,
                 change_password_dialog_event::ConfirmPasswordChanged, change_password_dialog_event::Submitted>;

// Names the kind of change only: the typed text never reaches a log.
QString toString(const ChangePasswordDialogEvent& event);

} // namespace corvane
