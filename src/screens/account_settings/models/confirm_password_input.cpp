#include "screens/account_settings/models/confirm_password_input.h"

#include "platform/overloaded.h"

namespace corvane {
namespace {

auto withPasswordRules(FieldRule<ConfirmPasswordError> first) {
    std::array<FieldRule<ConfirmPasswordError>, 1 + std::size(PasswordInput::rules)> rules{};
    rules[0] = first;
    for (std::size_t i = 0; i < std::size(PasswordInput::rules); ++i)
        rules[i + 1] = {PasswordInput::rules[i].error, PasswordInput::rules[i].text};
    return rules;
}

} // namespace

const std::array<FieldRule<ConfirmPasswordError>, 1 + std::size(PasswordInput::rules)> ConfirmPasswordInput::rules =
    withPasswordRules({ConfirmPasswordInputError::notEqual,
                       QT_TRANSLATE_NOOP("Validation", "Confirm Password does not match with the new password")});

bool ConfirmPasswordInput::breaks(const ConfirmPasswordError& rule, const QString& value) const {
    return std::visit(Overloaded{[&](ConfirmPasswordInputError) { return value != _password; },
                                 [&](PasswordInputError passwordRule) { return breaksPasswordRule(passwordRule, value); }},
                      rule);
}

} // namespace corvane
