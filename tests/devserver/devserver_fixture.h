#pragma once

#include "support/devserver_process.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvane::devserver::test {

// Keeps an object's keys in the order the server sent them.
using json = nlohmann::ordered_json;

// Requests queue behind password hashing on a busy machine; a slow answer is still an answer.
constexpr std::chrono::seconds patience{60};

inline const std::string vetEmail = "vet@corvane.test";
inline const std::string vetPassword = "VetPassword1";
inline const std::string ownerEmail = "owner@corvane.test";
inline const std::string ownerPassword = "OwnerPassword1";

struct SignIn {
    std::string accessToken;
    std::string refreshToken;
    std::string sessionId;
};

std::string readFile(const std::filesystem::path& path);
std::string toBase64Url(std::string_view bytes);
std::string fromBase64Url(std::string_view text);
// The claims of a token, in the order the token holds them.
json claimsOf(const std::string& token);
std::vector<std::string> keysOf(const json& object);
std::int64_t nowMs();
std::filesystem::path makeTemporaryDirectory();
// The status of an answer, or -1 when none came.
int statusOf(const httplib::Result& result);

// Each test gets its own devserver: a fresh database in a temporary directory, a free port.
class DevserverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server on the test's database, with these arguments after --port and --db.
    void startServer(const std::vector<std::string>& arguments);
    int stopServer(int signalNumber = SIGTERM);
    std::string serverOutput() const { return _server->output(); }
    // Whether the server prints this soon: its output reaches the test a moment after its answers.
    bool serverPrints(const std::string& text) const;
    std::string serverErrors() const;

    httplib::Result send(const std::string& method, const std::string& path, const std::string& body = {},
                         const httplib::Headers& headers = {}) const;
    httplib::Result postJson(const std::string& path, const json& body, const httplib::Headers& headers = {}) const;
    static httplib::Headers bearer(const std::string& token);

    httplib::Result postLogin(const std::string& login, const std::string& password,
                              const httplib::Headers& headers = {}) const;
    // These throw unless the server answers with success.
    SignIn signIn(const std::string& login, const std::string& password, const std::string& userAgent = {}) const;
    void signUp(const std::string& email, const std::string& username, const std::string& password) const;
    json sessionsOf(const std::string& accessToken) const;

    // The last token that the outbox holds for this address.
    std::string verificationTokenFor(const std::string& email) const;

    std::filesystem::path _directory;
    std::unique_ptr<DevserverProcess> _server;
};

} // namespace corvane::devserver::test
