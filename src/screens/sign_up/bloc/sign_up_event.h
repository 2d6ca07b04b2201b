#pragma once

#include <QString>
#include <variant>

namespace corvane {
namespace sign_up_event {

struct EmailChanged {
    QString email;
    bool operator==(const EmailChanged&) const = default;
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
struct PasswordChanged {
    QString password;
    bool operator==(const PasswordChanged&) const = default;
};
struct ConfirmedPasswordChanged {
    QString confirmedPassword;
    bool operator==(const ConfirmedPasswordChanged&) const = default;
};
struct Submitted {
    bool operator==(const Submitted&) const = default;
};

} // namespace sign_up_event

using SignUpEvent = std::variant<sign_up_event::EmailChanged, sign_up_event::DisplayNameChanged,
                                 sign_up_event::FirstNameChanged, sign_up_event::LastNameChanged,
                                 sign_up_event::PasswordChanged, sign_up_event::ConfirmedPasswordChanged,
                                 sign_up_event::Submitted>;

// The two password events show their text as "***": a text form must never carry a password.
QString toString(const SignUpEvent& event);

} // namespace corvane
