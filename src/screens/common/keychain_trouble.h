#pragma once

#include "platform/desktop/secure_storage.h"

#include <exception>
#include <optional>

namespace corvane {

// What stood in the way when the keychain failed, as the vet is told it.
enum class KeychainTrouble { refused, silent, promptUnanswered };

inline std::optional<KeychainTrouble> keychainTroubleOf(const std::exception& failure) {
    if (dynamic_cast<const KeychainSilentException*>(&failure))
        return KeychainTrouble::silent;
    if (dynamic_cast<const KeychainPromptUnansweredException*>(&failure))
        return KeychainTrouble::promptUnanswered;
    if (dynamic_cast<const SecureStorageException*>(&failure))
        return KeychainTrouble::refused;
    return std::nullopt;
}

} // namespace corvane
