#pragma once

#include "backend_api/client_exception.h"

#include <exception>
#include <optional>
#include <utility>

namespace corvane {

// Why a sign-out that the user did not ask for happened, or why the sign-in from the stored tokens could
// not be made: the keychain kept them from it.
enum class SignOutReason { idle, screenLocked, serviceUnreachable, serviceRefused, keychainSilent, keychainPromptUnanswered };

// A request that got no answer, or an answer that was not the one asked for.
inline SignOutReason signOutReasonOf(const std::exception& failure) {
    return dynamic_cast<const ClientException*>(&failure) ? SignOutReason::serviceUnreachable : SignOutReason::serviceRefused;
}

// Carries the reason of such a sign-out to the login page that follows it, which tells it once.
class SignOutNotices {
public:
    void post(SignOutReason reason) { _pending = reason; }
    std::optional<SignOutReason> take() { return std::exchange(_pending, std::nullopt); }

private:
    std::optional<SignOutReason> _pending;
};

} // namespace corvane
