#pragma once

#include "database.h"
#include "tokens.h"

#include <cstdint>
#include <filesystem>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>

namespace corvane::devserver {

struct RouteSettings {
    std::int64_t accessTtlSeconds = 0;
    std::int64_t refreshTtlSeconds = 0;
    std::string feedVersion;
    // Where "sent" verification emails are appended.
    std::filesystem::path outbox;
};

// The endpoints of the auth and user services and the update feed. Handlers run one at a time, so
// each sees the database as the previous one left it.
class Routes {
public:
    Routes(Database& database, RouteSettings settings);
    Routes(const Routes&) = delete;
    Routes& operator=(const Routes&) = delete;

    void configure(httplib::Server& server);

private:
    using Handler = void (Routes::*)(const httplib::Request&, httplib::Response&);

    struct Caller {
        Account account;
        std::string sessionId;
    };

    void run(Handler handler, const httplib::Request& request, httplib::Response& response);
    std::optional<Caller> holderOf(TokenKind kind, std::string_view token);
    Caller authenticate(const httplib::Request& request);
    void sendTokens(httplib::Response& response, const Account& account, const std::string& sessionId) const;
    void sendVerificationEmail(const std::string& email, const std::string& token) const;

    void login(const httplib::Request& request, httplib::Response& response);
    void refresh(const httplib::Request& request, httplib::Response& response);
    void logout(const httplib::Request& request, httplib::Response& response);
    void changePassword(const httplib::Request& request, httplib::Response& response);
    void listSessions(const httplib::Request& request, httplib::Response& response);
    void deleteSession(const httplib::Request& request, httplib::Response& response);
    void signUp(const httplib::Request& request, httplib::Response& response);
    void checkIdentifier(const httplib::Request& request, httplib::Response& response);
    void verifyEmail(const httplib::Request& request, httplib::Response& response);
    void getProfile(const httplib::Request& request, httplib::Response& response);
    void putProfile(const httplib::Request& request, httplib::Response& response);
    void appcast(const httplib::Request& request, httplib::Response& response);

    Database& _database;
    TokenSigner _signer;
    RouteSettings _settings;
    std::mutex _mutex;
};

} // namespace corvane::devserver
