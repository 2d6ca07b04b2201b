#include "screens/sign_up/models/sign_up_display_name_input.h"

#include "domain/repositories/authentication_repository.h"

namespace corvane {

std::optional<SignUpDisplayNameInputError> SignUpDisplayNameInput::validator(const QString& value) const {
    if (value.isEmpty())
        return SignUpDisplayNameInputError::empty;
    if (value.size() > 50)
        return SignUpDisplayNameInputError::tooLong;
    return std::nullopt;
}

QCoro::Task<std::optional<SignUpDisplayNameInputError>>
SignUpDisplayNameInput::validateDisplayNameInUse(AuthenticationRepository& repository, QString displayName) {
    auto checking = repository.checkUsernameExists(std::move(displayName));
    const bool taken = co_await std::move(checking);
    co_return taken ? std::optional(SignUpDisplayNameInputError::inUse) : std::nullopt;
}

} // namespace corvane
