#pragma once

#include "platform/exception.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace corvane {

class TokenFormatException : public Exception {
public:
    using Exception::Exception;
};

// The claims of a JSON Web Token, read without verifying its signature.
nlohmann::ordered_json decodeClaims(const QString& token);

// Claims as log text: {name: value, ...}, lists in brackets, text without quotes.
QString claimsToString(const nlohmann::ordered_json& claims);

} // namespace corvane
