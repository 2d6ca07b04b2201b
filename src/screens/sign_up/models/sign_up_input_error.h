#pragma once

namespace corvane {

enum class SignUpEmailValidationError { empty, invalid, inUse };
enum class SignUpDisplayNameInputError { empty, tooLong, inUse };

} // namespace corvane
