#pragma once

#include "database.h"
#include "password_throttle.h"
#include "request_rate.h"
#include "tokens.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>

namespace corvane::devserver {

struct RouteSettings {
    std::int64_t accessTtlSeconds = 0;
    std::int64_t refreshTtlSeconds = 0;
    std::string feedVersion;
    // Where "sent" verification emails are appended.
    std::filesystem::path outbox;
};

// The endpoints of the auth and user services and the update feed. Handlers use the database one at
// a time, so each sees it as the previous one left it; password hashing, the slow part, runs outside
// that turn, so that one sign-in does not hold up every other request.
class Routes {
public:
    // Request bodies are small JSON objects; anything larger is refused unread.
    static constexpr std::size_t maxBodyBytes = 64 * 1024;

    Routes(Database& database, RouteSettings settings);
    Routes(const Routes&) = delete;
    Routes& operator=(const Routes&) = delete;

    void configure(httplib::Server& server);
    // The port the server listens on: requests must name it, with this machine, as their Host.
    void setPort(int port) { _port = port; }

private:
    using Handler = void (Routes::*)(const httplib::Request&, httplib::Response&);

    struct Caller {
        Account account;
        std::string sessionId;
    };

    void run(Handler handler, const httplib::Request& request, httplib::Response& response);
    void runWithBody(Handler handler, const httplib::Request& request, httplib::Response& response,
                     const httplib::ContentReader& read);
    // Refuses, before any body is read, what this server does not serve: foreign hosts, bodies past the
    // cap or not JSON.
    httplib::Server::HandlerResponse screen(const httplib::Request& request, httplib::Response& response) const;
    std::unique_lock<std::mutex> databaseTurn() { return std::unique_lock(_mutex); }
    const std::string& unknownAccountHash();
    std::optional<Caller> holderOf(TokenKind kind, std::string_view token);
    std::optional<Caller> refreshHolderOf(std::string_view token);
    // A place for one check of the account's password, or 429 with the wait.
    PasswordThrottle::Check admitPasswordCheck(const std::string& account, httplib::Response& response, const char* refusal);
    static void admitAtRate(RequestRate& rate, const httplib::Request& request, httplib::Response& response);
    // Runs a password hash or check once one of the few places for them is free.
    template <typename Work>
    auto hashing(Work&& work) {
        _hashPlaces.acquire();
        struct Release {
            std::counting_semaphore<>& places;
            ~Release() { places.release(); }
        } release{_hashPlaces};
        return work();
    }
    Caller authenticate(const httplib::Request& request);
    void sendTokens(httplib::Response& response, const Account& account, const std::string& sessionId);
    void sendVerificationEmail(const std::string& email, const std::string& token) const;
    void refuseTakenIdentifiers(const Account& account);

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
    std::atomic<int> _port = 0;
    PasswordThrottle _throttle;
    // Generous for a person typing, far below what listing accounts would take.
    RequestRate _identifierChecks{{120, 2}, {600, 10}};
    RequestRate _signUps{{30, 0.5}, {100, 2}};
    // Each hash takes 64 MiB: a burst of requests waits for a place rather than taking memory.
    std::counting_semaphore<> _hashPlaces{4};
    std::once_flag _unknownAccountHashMade;
    std::string _unknownAccountHash;
    std::mutex _mutex;
};

} // namespace corvane::devserver
