#include "database.h"

#include "tokens.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <stdexcept>

namespace corvane::devserver {
namespace {

// Write-ahead logging lets other programs (sqlite3 in a terminal, the tests) read the file while the
// server writes, instead of making its writes fail; FULL makes every answered write survive even a
// power cut, not only a crash of the server.
constexpr const char* schema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = FULL;
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS settings (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    jwt_secret BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS accounts (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL COLLATE NOCASE UNIQUE,
    username TEXT NOT NULL COLLATE NOCASE UNIQUE,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    roles TEXT NOT NULL,
    verified INTEGER NOT NULL,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts (id),
    client_id TEXT NOT NULL,
    browser TEXT,
    browser_version TEXT,
    operating_system TEXT,
    started_at INTEGER NOT NULL,
    last_access INTEGER NOT NULL,
    active INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS refresh_tokens (
    session_id TEXT PRIMARY KEY REFERENCES sessions (id),
    current_id TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS verification_tokens (
    token TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts (id)
);
)sql";

constexpr int busyTimeoutMs = 5000;

const std::string selectAccount = "SELECT id, email, username, first_name, last_name, roles, verified, "
                                  "password_hash, created_at, updated_at FROM accounts ";

const std::string selectSession = "SELECT id, account_id, client_id, browser, browser_version, operating_system, "
                                  "started_at, last_access FROM sessions ";

// A prepared statement whose bind calls fill the parameters from left to right.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : _db(db) {
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &_statement, nullptr));
    }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(std::string_view text) {
        // An empty view may have no data pointer, which SQLite would bind as NULL rather than as "".
        check(sqlite3_bind_text(_statement, ++_index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(std::int64_t value) {
        check(sqlite3_bind_int64(_statement, ++_index, value));
        return *this;
    }
    Statement& bindOptional(const std::optional<std::string>& text) {
        if (text)
            return bind(*text);
        check(sqlite3_bind_null(_statement, ++_index));
        return *this;
    }
    Statement& bindBlob(std::string_view bytes) {
        check(sqlite3_bind_blob(_statement, ++_index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }

    // True while a row is available.
    bool step() {
        const int result = sqlite3_step(_statement);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            fail();
        return result == SQLITE_ROW;
    }

    std::string text(int column) const {
        const void* data = sqlite3_column_blob(_statement, column);
        if (data == nullptr)
            return {};
        return std::string(static_cast<const char*>(data), sqlite3_column_bytes(_statement, column));
    }
    std::optional<std::string> optionalText(int column) const {
        if (sqlite3_column_type(_statement, column) == SQLITE_NULL)
            return std::nullopt;
        return text(column);
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(_statement, column); }

private:
    void check(int result) const {
        if (result != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail() const { throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(_db)); }

    sqlite3* _db;
    sqlite3_stmt* _statement = nullptr;
    int _index = 0;
};

std::optional<Account> singleAccount(Statement& row) {
    if (!row.step())
        return std::nullopt;
    return Account{row.text(0),
                   row.text(1),
                   row.text(2),
                   row.text(3),
                   row.text(4),
                   nlohmann::json::parse(row.text(5)).get<std::vector<std::string>>(),
                   row.integer(6) != 0,
                   row.text(7),
                   row.integer(8),
                   row.integer(9)};
}

Session readSession(const Statement& row) {
    return Session{row.text(0),         row.text(1),         row.text(2),    row.optionalText(3),
                   row.optionalText(4), row.optionalText(5), row.integer(6), row.integer(7)};
}

bool exists(Statement& query) {
    query.step();
    return query.integer(0) != 0;
}

void execute(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
}

} // namespace

Database::Database(const std::filesystem::path& path) {
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = _db != nullptr ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw std::runtime_error("cannot open " + path.string() + ": " + message);
    }
    // Another program writing to the file, or one still holding it while the mode changes to WAL,
    // makes the server wait a little rather than fail the request.
    sqlite3_busy_timeout(_db, busyTimeoutMs);
    char* error = nullptr;
    if (sqlite3_exec(_db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(_db);
        throw std::runtime_error("cannot set up " + path.string() + ": " + message);
    }
}

Database::~Database() {
    sqlite3_close(_db);
}

Database::Transaction::Transaction(Database& database) : _database(database) {
    execute(_database._db, "BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (_open)
        sqlite3_exec(_database._db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::commit() {
    execute(_database._db, "COMMIT");
    _open = false;
}

std::string Database::jwtSecret() {
    Statement select(_db, "SELECT jwt_secret FROM settings WHERE id = 1");
    if (select.step())
        return select.text(0);
    std::string secret = randomSecret();
    Statement(_db, "INSERT INTO settings (id, jwt_secret) VALUES (1, ?)").bindBlob(secret).step();
    return secret;
}

bool Database::hasAccounts() {
    Statement query(_db, "SELECT EXISTS (SELECT 1 FROM accounts)");
    return exists(query);
}

void Database::insertAccount(const Account& account) {
    Statement(_db, "INSERT INTO accounts (id, email, username, first_name, last_name, roles, verified, "
                   "password_hash, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(account.id)
        .bind(account.email)
        .bind(account.username)
        .bind(account.firstName)
        .bind(account.lastName)
        .bind(nlohmann::json(account.roles).dump())
        .bind(std::int64_t{account.verified})
        .bind(account.passwordHash)
        .bind(account.createdAt)
        .bind(account.updatedAt)
        .step();
}

std::optional<Account> Database::accountById(std::string_view id) {
    Statement query(_db, selectAccount + "WHERE id = ?");
    query.bind(id);
    return singleAccount(query);
}

std::optional<Account> Database::accountByLogin(std::string_view login) {
    Statement query(_db, selectAccount + "WHERE email = ?1 OR username = ?1 ORDER BY email = ?1 DESC LIMIT 1");
    query.bind(login);
    return singleAccount(query);
}

bool Database::identifierTaken(std::string_view identifier, std::string_view exceptAccountId) {
    Statement query(_db, "SELECT EXISTS (SELECT 1 FROM accounts WHERE (email = ?1 OR username = ?1) AND id <> ?2)");
    query.bind(identifier).bind(exceptAccountId);
    return exists(query);
}

void Database::markVerified(std::string_view accountId) {
    Statement(_db, "UPDATE accounts SET verified = 1 WHERE id = ?").bind(accountId).step();
}

void Database::setPasswordHash(std::string_view accountId, std::string_view hash, std::int64_t now) {
    Statement(_db, "UPDATE accounts SET password_hash = ?, updated_at = ? WHERE id = ?")
        .bind(hash)
        .bind(now)
        .bind(accountId)
        .step();
}

void Database::updateNames(const Account& account) {
    Statement(_db, "UPDATE accounts SET username = ?, first_name = ?, last_name = ?, updated_at = ? WHERE id = ?")
        .bind(account.username)
        .bind(account.firstName)
        .bind(account.lastName)
        .bind(account.updatedAt)
        .bind(account.id)
        .step();
}

void Database::insertSession(const Session& session) {
    Statement(_db, "INSERT INTO sessions (id, account_id, client_id, browser, browser_version, operating_system, "
                   "started_at, last_access, active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)")
        .bind(session.id)
        .bind(session.accountId)
        .bind(session.clientId)
        .bindOptional(session.browser)
        .bindOptional(session.browserVersion)
        .bindOptional(session.operatingSystem)
        .bind(session.start)
        .bind(session.lastAccess)
        .step();
}

std::optional<Session> Database::activeSession(std::string_view id) {
    Statement query(_db, selectSession + "WHERE id = ? AND active = 1");
    if (!query.bind(id).step())
        return std::nullopt;
    return readSession(query);
}

std::vector<Session> Database::activeSessions(std::string_view accountId) {
    Statement query(_db, selectSession + "WHERE account_id = ? AND active = 1 ORDER BY last_access DESC, "
                                         "started_at DESC");
    query.bind(accountId);
    std::vector<Session> sessions;
    while (query.step())
        sessions.push_back(readSession(query));
    return sessions;
}

void Database::touchSession(std::string_view id, std::int64_t now) {
    Statement(_db, "UPDATE sessions SET last_access = ? WHERE id = ?").bind(now).bind(id).step();
}

bool Database::revokeSession(std::string_view accountId, std::string_view id) {
    Statement(_db, "UPDATE sessions SET active = 0 WHERE id = ? AND account_id = ? AND active = 1")
        .bind(id)
        .bind(accountId)
        .step();
    return sqlite3_changes(_db) > 0;
}

void Database::revokeOtherSessions(std::string_view accountId, std::string_view keptId) {
    Statement(_db, "UPDATE sessions SET active = 0 WHERE account_id = ? AND id <> ?")
        .bind(accountId)
        .bind(keptId)
        .step();
}

std::optional<std::string> Database::refreshTokenId(std::string_view sessionId) {
    Statement query(_db, "SELECT current_id FROM refresh_tokens WHERE session_id = ?");
    if (!query.bind(sessionId).step())
        return std::nullopt;
    return query.text(0);
}

void Database::setRefreshTokenId(std::string_view sessionId, std::string_view tokenId) {
    Statement(_db, "INSERT INTO refresh_tokens (session_id, current_id) VALUES (?, ?) "
                   "ON CONFLICT (session_id) DO UPDATE SET current_id = excluded.current_id")
        .bind(sessionId)
        .bind(tokenId)
        .step();
}

void Database::insertVerificationToken(std::string_view token, std::string_view accountId) {
    Statement(_db, "INSERT INTO verification_tokens (token, account_id) VALUES (?, ?)")
        .bind(token)
        .bind(accountId)
        .step();
}

std::optional<std::string> Database::takeVerificationToken(std::string_view token) {
    Statement select(_db, "SELECT account_id FROM verification_tokens WHERE token = ?");
    if (!select.bind(token).step())
        return std::nullopt;
    std::string accountId = select.text(0);
    Statement(_db, "DELETE FROM verification_tokens WHERE token = ?").bind(token).step();
    return accountId;
}

} // namespace corvane::devserver
