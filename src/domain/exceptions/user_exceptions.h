#pragma once

#include "platform/exception.h"

namespace corvane {

class UserException : public Exception {};
class FailedToLoadUserException : public UserException {};
class FailedToUpdateUserException : public UserException {};

} // namespace corvane
