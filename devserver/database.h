#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace corvane::devserver {

// Times are in milliseconds since the Unix epoch.
struct Account {
    std::string id;
    std::string email;
    std::string username;
    std::string firstName;
    std::string lastName;
    std::vector<std::string> roles;
    bool verified = false;
    std::string passwordHash;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

struct Session {
    std::string id;
    std::string accountId;
    std::string clientId;
    std::optional<std::string> browser;
    std::optional<std::string> browserVersion;
    std::optional<std::string> operatingSystem;
    std::int64_t start = 0;
    std::int64_t lastAccess = 0;
};

// The SQLite store. Not thread-safe: callers serialise access.
class Database {
public:
    // Makes the writes in its scope one unit: a crash or an exception before commit() leaves none of
    // them in the file.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& _database;
        bool _open = true;
    };

    explicit Database(const std::filesystem::path& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The token signing secret, created on first use.
    std::string jwtSecret();

    bool hasAccounts();
    void insertAccount(const Account& account);
    std::optional<Account> accountById(std::string_view id);
    // An email address match wins over a username match.
    std::optional<Account> accountByLogin(std::string_view login);
    // Whether any account but the excepted one has this as its email or its user name.
    bool identifierTaken(std::string_view identifier, std::string_view exceptAccountId = {});
    void markVerified(std::string_view accountId);
    void setPasswordHash(std::string_view accountId, std::string_view hash, std::int64_t now);
    void updateNames(const Account& account);

    void insertSession(const Session& session);
    std::optional<Session> activeSession(std::string_view id);
    // Most recently used first.
    std::vector<Session> activeSessions(std::string_view accountId);
    void touchSession(std::string_view id, std::int64_t now);
    bool revokeSession(std::string_view accountId, std::string_view id);
    void revokeOtherSessions(std::string_view accountId, std::string_view keptId);
    // The id of the refresh token last issued for the session, if one was issued with an id.
    std::optional<std::string> refreshTokenId(std::string_view sessionId);
    void setRefreshTokenId(std::string_view sessionId, std::string_view tokenId);

    void insertVerificationToken(std::string_view token, std::string_view accountId);
    // The account that the token belongs to; the token is used up.
    std::optional<std::string> takeVerificationToken(std::string_view token);

private:
    sqlite3* _db = nullptr;
};

} // namespace corvane::devserver
