#pragma once

#include <QString>
#include <variant>

namespace corvane {

struct EmailChanged {
    QString email;
    bool operator==(const EmailChanged&) const = default;
};
struct PasswordChanged {
    QString password;
    bool operator==(const PasswordChanged&) const = default;
};
struct Submitted {
    bool operator==(const Submitted&) const = default;
};

using LoginEvent = std::variant<EmailChanged, PasswordChanged, Submitted>;

} // namespace corvane
