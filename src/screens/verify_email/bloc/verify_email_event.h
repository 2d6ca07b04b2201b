#pragma once

#include <QString>
#include <variant>

namespace corvane {
namespace verify_email_event {

struct TokenChanged {
    QString token;
    bool operator==(const TokenChanged&) const = default;
};
struct Submitted {
    bool operator==(const Submitted&) const = default;
};

} // namespace verify_email_event

using VerifyEmailEvent = std::variant<verify_email_event::TokenChanged, verify_email_event::Submitted>;

QString toString(const VerifyEmailEvent& event);

} // namespace corvane
