/*
 * Tests a running devserver in three ways: under parallel clients, across SIGKILLs, and while
 * another connection reads its database. In the first two, threads send requests and record what
 * the server acknowledged in storage of their own; after they are joined, the test restarts the
 * server without --reset and compares those records with what it now serves. The crash test also
 * opens the database file directly and checks rows against the outbox. The records must be read
 * after the join, since the threads fill them without a lock.
 */
#include "devserver_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <thread>

using namespace corvane::devserver::test;

namespace {

class DevserverUnderLoad : public DevserverTest {};
class DevserverCrash : public DevserverTest {};
class DevserverDatabaseFile : public DevserverTest {};

const std::string loadPassword = "Load-password-7";

// Every answer of a run: how many, how many 5xx, how many never came, and the slowest.
class Tally {
public:
    // Called from all client threads at once, hence the lock. An unanswered request comes in as
    // status -1, which is below 500, so it is counted as unanswered and not as a server error.
    void add(const std::string& what, int status, std::chrono::steady_clock::duration took) {
        const std::lock_guard lock(_mutex);
        ++_requests;
        if (status >= 500)
            ++_serverErrors;
        if (status < 0)
            ++_unanswered;
        if (took > _slowest) {
            _slowest = took;
            _slowestRequest = what;
        }
    }
    // The getters and summary take no lock: call them once the threads that add have been joined.
    int requests() const { return _requests; }
    int serverErrors() const { return _serverErrors; }
    int unanswered() const { return _unanswered; }
    std::string summary() const {
        using std::chrono::duration_cast;
        using std::chrono::milliseconds;
        return std::to_string(_requests) + " requests, " + std::to_string(_serverErrors) + " 5xx, " +
               std::to_string(_unanswered) + " unanswered, slowest " +
               std::to_string(duration_cast<milliseconds>(_slowest).count()) + " ms (" + _slowestRequest + ")";
    }

private:
    std::mutex _mutex;
    int _requests = 0;
    int _serverErrors = 0;
    int _unanswered = 0;
    std::chrono::steady_clock::duration _slowest{};
    std::string _slowestRequest;
};

struct Answer {
    int status = -1;
    std::string body;
};

// One client of its own per thread, as separate processes would have; keep-alive as the app's
// network stack uses it.
class LoadClient {
public:
    LoadClient(int port, Tally& tally) : _http("127.0.0.1", port), _tally(tally) {
        _http.set_keep_alive(true);
        _http.set_read_timeout(patience);
    }

    Answer call(const std::string& method, const std::string& path, const std::optional<json>& body = std::nullopt,
                const std::string& accessToken = {}) {
        httplib::Request request;
        request.method = method;
        request.path = path;
        if (body) {
            request.body = body->dump();
            request.set_header("Content-Type", "application/json");
        }
        if (!accessToken.empty())
            request.set_header("Authorization", "Bearer " + accessToken);
        // The clock starts once the request is built, so the time covers connecting, sending and
        // waiting for the answer.
        const auto started = std::chrono::steady_clock::now();
        const httplib::Result result = _http.send(request);
        _tally.add(method + ' ' + path, statusOf(result), std::chrono::steady_clock::now() - started);
        return result ? Answer{result->status, result->body} : Answer{};
    }

private:
    httplib::Client _http;
    Tally& _tally;
};

json signUpBody(const std::string& email, const std::string& username, const std::string& firstName,
                const std::string& lastName) {
    return {{"clientId", "corvane-load"}, {"email", email},       {"username", username},
            {"firstName", firstName},     {"lastName", lastName}, {"password", loadPassword}};
}

json identifierBody(const std::string& type, const std::string& identifier) {
    return {{"identifierType", type}, {"identifier", identifier}};
}

// One step sends exactly one request; the total checked at the end of the load test depends on
// that.
enum class Step { Register, Verify, SignIn, Refresh, ListSessions, ReadProfile, WriteProfile, CheckUsername,
                  CheckEmail, RegisterContended };

constexpr int clientCount = 8;
constexpr std::size_t requestsPerClient = 50;
// Must equal the number of RegisterContended steps in planFor, where i == 8 and i == 30 give two;
// the checks after the load loop over names up to this.
constexpr int contendedNames = 2;

// Each client first creates and signs in to an account of its own, so that what it reads back can
// only come from its own writes. Password hashing is what costs time on the server, so sign-ins and
// registrations are few (every other client signs in a second time); contended registrations cost
// one hash per name, since a taken name is refused before hashing. The offsets put the clients on
// different steps at the same moment, and on the contended names at nearly the same moment.
std::vector<Step> planFor(int client) {
    std::vector<Step> plan{Step::Register, Step::Verify, Step::SignIn};
    const Step cheap[] = {Step::WriteProfile, Step::ReadProfile,   Step::Refresh,     Step::ListSessions,
                          Step::CheckUsername, Step::WriteProfile, Step::ReadProfile, Step::CheckEmail};
    // Three steps are set already, so i runs from 0 to 46. Client 0 starts with WriteProfile,
    // client 1 with ReadProfile. The second sign-in falls at an odd i, such as 21 for client 1 and
    // 27 for client 7, so it cannot hit the contended steps at 8 and 30.
    for (int i = 0; plan.size() < requestsPerClient; ++i) {
        if (i == 8 || i == 30)
            plan.push_back(Step::RegisterContended);
        else if (client % 2 == 1 && i == 20 + client)
            plan.push_back(Step::SignIn);
        else
            plan.push_back(cheap[(i + client) % std::size(cheap)]);
    }
    return plan;
}

// What one client did and was acknowledged for.
struct ClientRun {
    std::string email;
    std::string accessToken;
    // Also the number of sessions the server should list, since a refresh opens none.
    int signIns = 0;
    // The profile as the server last acknowledged it: after sign-up, then after each write.
    std::string displayName;
    std::string firstName;
    std::string lastName;
    // The whole profile from the answer, not just the three names sent, so later reads are
    // compared field by field. Empty until the first write.
    std::optional<json> lastWrite;
    // Contended username -> whether this client's registration of it was acknowledged.
    std::map<std::string, bool> contended;
};

using Rows = std::vector<std::vector<std::string>>;

// A connection of the test's own to the server's database file.
class DatabaseFile {
public:
    explicit DatabaseFile(const std::filesystem::path& path) {
        // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(_db);
            // SQLite hands out a handle even when opening fails, and the destructor does not run
            // for a constructor that throws, so it is closed here. The message is copied first
            // because it belongs to the handle.
            sqlite3_close(_db);
            throw std::runtime_error("cannot open " + path.string() + ": " + message);
        }
        sqlite3_busy_timeout(_db, 5000);
    }
    ~DatabaseFile() { sqlite3_close(_db); }
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // Every row as text, NULL as "NULL".
    Rows rows(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot prepare " + sql + ": " + sqlite3_errmsg(_db));
        Rows result;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            std::vector<std::string>& row = result.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
            }
        }
        sqlite3_finalize(statement);
        // The loop ends on an error as well as at the end of the rows; without this check a failed
        // query would pass for a short result.
        if (step != SQLITE_DONE)
            throw std::runtime_error("cannot run " + sql + ": " + sqlite3_errmsg(_db));
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

} // namespace

// Runs clientCount threads through their plans, then restarts the server and checks the records in
// runs against it. A failed ASSERT in work ends that client alone; the request count afterwards
// shows that it stopped early.
TEST_F(DevserverUnderLoad, ParallelClientsGetNoServerErrorAndEveryAcknowledgedWriteIsStored) {
    Tally tally;
    // Sized before the threads start: each writes to its own element, so no lock is needed and no
    // element moves.
    std::vector<ClientRun> runs(clientCount);
    const int port = _server->port();
    const auto work = [&](int client) {
        LoadClient http(port, tally);
        ClientRun& run = runs[client];
        run.email = "load" + std::to_string(client) + "@corvane.test";
        // The profile shows the user name given at sign-up as displayName until it is changed.
        run.displayName = "load" + std::to_string(client);
        run.firstName = "Load";
        run.lastName = "Client" + std::to_string(client);
        std::string refreshToken;
        int writes = 0;
        int checks = 0;
        int contendedSeen = 0;
        for (const Step step : planFor(client)) {
            switch (step) {
            case Step::Register: {
                const Answer answer = http.call("POST", "/registration/sign-up",
                                                signUpBody(run.email, run.displayName, run.firstName, run.lastName));
                ASSERT_EQ(answer.status, 201) << answer.body;
                break;
            }
            case Step::Verify: {
                // The sign-up has been answered, so its record must already be in the outbox;
                // otherwise this throws and the client ends.
                const Answer answer = http.call("POST", "/registration/verify-email",
                                                json{{"verificationToken", verificationTokenFor(run.email)}});
                ASSERT_EQ(answer.status, 200) << answer.body;
                break;
            }
            case Step::SignIn: {
                const Answer answer = http.call(
                    "POST", "/auth/login",
                    json{{"clientId", "corvane-load"}, {"username", run.email}, {"password", loadPassword}});
                ASSERT_EQ(answer.status, 200) << answer.body;
                const json tokens = json::parse(answer.body);
                run.accessToken = tokens.at("accessToken");
                refreshToken = tokens.at("refreshToken");
                ++run.signIns;
                break;
            }
            case Step::Refresh: {
                // Both tokens are replaced by those in the answer, and the next refresh sends the
                // new one. signIns stays as it is: a refresh opens no session.
                const Answer answer = http.call("POST", "/auth/refresh", json{{"refreshToken", refreshToken}});
                ASSERT_EQ(answer.status, 200) << answer.body;
                const json tokens = json::parse(answer.body);
                run.accessToken = tokens.at("accessToken");
                refreshToken = tokens.at("refreshToken");
                break;
            }
            case Step::ListSessions: {
                const Answer answer = http.call("GET", "/auth/sessions", std::nullopt, run.accessToken);
                ASSERT_EQ(answer.status, 200) << answer.body;
                EXPECT_EQ(json::parse(answer.body).size(), static_cast<std::size_t>(run.signIns))
                    << "each sign-in of this account opens one session";
                break;
            }
            case Step::ReadProfile: {
                const Answer answer = http.call("GET", "/user/profile", std::nullopt, run.accessToken);
                ASSERT_EQ(answer.status, 200) << answer.body;
                const json profile = json::parse(answer.body);
                EXPECT_EQ(profile.at("email"), run.email);
                EXPECT_EQ(profile.at("displayName"), run.displayName);
                EXPECT_EQ(profile.at("firstName"), run.firstName);
                EXPECT_EQ(profile.at("lastName"), run.lastName);
                // A client whose plan reads before its first write, such as client 1, has no
                // acknowledged profile to compare yet.
                if (run.lastWrite) {
                    EXPECT_EQ(profile, *run.lastWrite) << "a read differs from the last acknowledged write";
                }
                break;
            }
            case Step::WriteProfile: {
                // The write number is part of all three names, so a read that returns an older
                // write shows: the second write of client 3 sends load3-w2, First2 and Last2.
                const std::string n = std::to_string(++writes);
                const json wanted{{"displayName", "load" + std::to_string(client) + "-w" + n},
                                  {"firstName", "First" + n},
                                  {"lastName", "Last" + n}};
                const Answer answer = http.call("PUT", "/user/profile", wanted, run.accessToken);
                ASSERT_EQ(answer.status, 200) << answer.body;
                const json profile = json::parse(answer.body);
                for (const char* key : {"displayName", "firstName", "lastName"})
                    EXPECT_EQ(profile.at(key), wanted.at(key)) << key;
                run.displayName = wanted.at("displayName");
                run.firstName = wanted.at("firstName");
                run.lastName = wanted.at("lastName");
                run.lastWrite = profile;
                break;
            }
            // Both kinds of check share one counter, and odd counts ask for what the client holds.
            // Client 0 first asks for its own user name, then for an email nobody holds; client 5
            // starts with its own email, then a user name nobody holds.
            case Step::CheckUsername:
            case Step::CheckEmail: {
                // Alternately what this client holds and what nobody holds.
                const bool own = ++checks % 2 == 1;
                const std::string nobody = "nobody" + std::to_string(client) + "-" + std::to_string(checks);
                const bool byEmail = step == Step::CheckEmail;
                const std::string identifier =
                    own ? (byEmail ? run.email : run.displayName) : (byEmail ? nobody + "@corvane.test" : nobody);
                const Answer answer = http.call("POST", "/registration/check-user-identifier-exists",
                                                identifierBody(byEmail ? "EMAIL" : "USERNAME", identifier));
                ASSERT_EQ(answer.status, 200) << answer.body;
                EXPECT_EQ(answer.body, own ? "true" : "false") << identifier;
                break;
            }
            case Step::RegisterContended: {
                // All clients use the same names, contended1 and contended2, but an email of their
                // own, so the user name is all that can clash.
                const std::string username = "contended" + std::to_string(++contendedSeen);
                const Answer answer =
                    http.call("POST", "/registration/sign-up",
                              signUpBody("load" + std::to_string(client) + "-" + username + "@corvane.test", username,
                                         "Con", "Tender"));
                EXPECT_TRUE(answer.status == 201 || (answer.status == 409 && answer.body == "Username already exists"))
                    << answer.status << " " << answer.body;
                run.contended[username] = answer.status == 201;
                break;
            }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int client = 0; client < clientCount; ++client)
        threads.emplace_back([&, client] {
            SCOPED_TRACE("client " + std::to_string(client));
            // An exception must not leave a thread: it would end the whole test program.
            try {
                work(client);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    std::cout << "[   LOAD   ] " << tally.summary() << std::endl;
    RecordProperty("answers", tally.summary());
    // 8 clients times 50 steps make 400. A client that an ASSERT or an exception ended early has
    // sent fewer.
    EXPECT_EQ(tally.requests(), clientCount * static_cast<int>(requestsPerClient)) << "a client stopped early";
    EXPECT_EQ(tally.serverErrors(), 0);
    EXPECT_EQ(tally.unanswered(), 0);
    EXPECT_EQ(serverErrors(), "");

    // Read everything back from a restarted server, so that it comes from the file.
    ASSERT_EQ(stopServer(), 0);
    startServer({});
    // EXPECT, not ASSERT: the lambda returns a value, and ASSERT needs a function that returns
    // void. No answer counts as false.
    const auto exists = [&](const std::string& type, const std::string& identifier) {
        const auto result = postJson("/registration/check-user-identifier-exists", identifierBody(type, identifier));
        EXPECT_EQ(statusOf(result), 200);
        return result && result->body == "true";
    };
    for (int client = 0; client < clientCount; ++client) {
        SCOPED_TRACE("client " + std::to_string(client));
        const ClientRun& run = runs[client];
        EXPECT_TRUE(exists("EMAIL", run.email));
        // The token was issued before the restart, so this also checks that the server still
        // accepts it.
        const auto profile = send("GET", "/user/profile", {}, bearer(run.accessToken));
        ASSERT_EQ(statusOf(profile), 200);
        ASSERT_TRUE(run.lastWrite.has_value());
        EXPECT_EQ(json::parse(profile->body), *run.lastWrite);
        // One session for an even client, two for an odd one: neither the refreshes nor the
        // restart may add or lose any.
        EXPECT_EQ(sessionsOf(run.accessToken).size(), static_cast<std::size_t>(run.signIns));
    }
    for (int name = 1; name <= contendedNames; ++name) {
        const std::string username = "contended" + std::to_string(name);
        SCOPED_TRACE(username);
        int winners = 0;
        for (int client = 0; client < clientCount; ++client) {
            const auto tried = runs[client].contended.find(username);
            ASSERT_NE(tried, runs[client].contended.end()) << "client " << client;
            winners += tried->second ? 1 : 0;
            // The emails differ, so this tells whether a refused sign-up left an account behind:
            // the winner's email must exist and the losers' must not.
            EXPECT_EQ(exists("EMAIL", "load" + std::to_string(client) + "-" + username + "@corvane.test"),
                      tried->second)
                << "client " << client;
        }
        EXPECT_EQ(winners, 1);
        EXPECT_TRUE(exists("USERNAME", username));
    }
}

// Each round lets a registration stream and a profile writer run, kills the server in the middle
// of them, restarts it on the same file and checks what survived. An acknowledged request must be
// stored; one that got no answer may be stored or not.
TEST_F(DevserverCrash, KilledMidStreamKeepsAnIntactDatabaseAndEveryAcknowledgedWrite) {
    // Several kills, so that some land inside a write rather than in password hashing.
    constexpr int rounds = 4;
    constexpr int registrationStreams = 1;
    constexpr int registrationsBeforeKill = 3;
    constexpr int profileWritesBeforeKill = 3;
    const std::filesystem::path databasePath = _directory / "devserver.sqlite";
    // Signed in once: the same access token serves all rounds and has to stay valid through the
    // kills.
    const SignIn vet = signIn(vetEmail, vetPassword);

    std::vector<std::string> acknowledged;
    std::set<std::string> unanswered;
    // The vet's names as last acknowledged, and as sent when the kill came.
    std::pair<std::string, std::string> lastNames{"Vera", "Vet"};
    std::optional<std::pair<std::string, std::string>> namesInFlight;
    int profileWrites = 0;

    // Opens and closes its own connection, so the test holds none at the next kill. An intact file
    // answers one row, ok, to the first query and no rows to the second, which lists violations.
    const auto integrityCheck = [&] {
        DatabaseFile file(databasePath);
        EXPECT_EQ(file.rows("PRAGMA integrity_check"), (Rows{{"ok"}}));
        EXPECT_EQ(file.rows("PRAGMA foreign_key_check"), Rows{});
    };

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int port = _server->port();
        std::atomic<bool> stop = false;
        std::atomic<int> registered = 0;
        std::atomic<int> written = 0;
        std::atomic<int> streamsRunning = registrationStreams + 1;

        // Filled by one thread and read after the join. unanswered holds at most one email, since
        // a stream ends at its first missing answer.
        struct RegistrationStream {
            std::vector<std::string> acknowledged;
            std::optional<std::string> unanswered;
        };
        std::vector<RegistrationStream> streams(registrationStreams);
        std::optional<std::pair<std::string, std::string>> lastWritten;
        std::optional<std::pair<std::string, std::string>> inFlight;

        std::vector<std::thread> threads;
        for (int s = 0; s < registrationStreams; ++s)
            threads.emplace_back([&, s] {
                httplib::Client http("127.0.0.1", port);
                http.set_read_timeout(patience);
                for (int n = 0; !stop; ++n) {
                    // Round, stream and count make the name new in the whole test, as in
                    // crash2-0-5, so 201 is the right answer to each sign-up. The crash prefix is
                    // what the query at the end selects by.
                    const std::string name =
                        "crash" + std::to_string(round) + "-" + std::to_string(s) + "-" + std::to_string(n);
                    const std::string email = name + "@corvane.test";
                    const auto result = http.Post("/registration/sign-up",
                                                  signUpBody(email, name, "Crash", "Test").dump(), "application/json");
                    if (!result) {
                        streams[s].unanswered = email;
                        break;
                    }
                    EXPECT_EQ(result->status, 201) << email << ": " << result->body;
                    if (result->status != 201)
                        break;
                    streams[s].acknowledged.push_back(email);
                    ++registered;
                }
                // Reached however the loop ended, so the main thread does not wait for a stream
                // that has gone.
                --streamsRunning;
            });
        threads.emplace_back([&] {
            httplib::Client http("127.0.0.1", port);
            http.set_read_timeout(patience);
            for (int n = 0; !stop; ++n) {
                const std::string tag = std::to_string(round) + "-" + std::to_string(n);
                // Set before sending and cleared after the acknowledgement: when the kill cuts the
                // request off, it holds the names that may or may not have been stored.
                inFlight = {"Vera" + tag, "Vet" + tag};
                const json names{{"firstName", inFlight->first}, {"lastName", inFlight->second}};
                const auto result =
                    http.Put("/user/profile", bearer(vet.accessToken), names.dump(), "application/json");
                if (!result)
                    break;
                EXPECT_EQ(result->status, 200) << result->body;
                if (result->status != 200)
                    break;
                lastWritten = inFlight;
                inFlight.reset();
                ++written;
            }
            --streamsRunning;
        });

        // Waits until both minimums are reached, three registrations and three profile writes, or
        // until a stream has ended, which could otherwise keep this loop waiting for good.
        while (streamsRunning == registrationStreams + 1 &&
               (registered < registrationsBeforeKill || written < profileWritesBeforeKill))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(streamsRunning, registrationStreams + 1) << "a stream ended before the kill";
        // SIGKILL cannot be caught, so the server gets no chance to finish or close anything. The
        // expected status is 128 + 9 = 137.
        EXPECT_EQ(stopServer(SIGKILL), 128 + SIGKILL);
        // Set after the kill, so that the streams are still sending when it lands.
        stop = true;
        for (std::thread& thread : threads)
            thread.join();

        for (const RegistrationStream& stream : streams) {
            acknowledged.insert(acknowledged.end(), stream.acknowledged.begin(), stream.acknowledged.end());
            if (stream.unanswered)
                unanswered.insert(*stream.unanswered);
        }
        if (lastWritten)
            lastNames = *lastWritten;
        // Replaced even when empty: names in flight in an earlier round no longer matter, as
        // lastNames was then set to what was stored.
        namesInFlight = inFlight;
        profileWrites += written;

        startServer({});
        integrityCheck();
        for (const std::string& email : acknowledged) {
            const auto result = postJson("/registration/check-user-identifier-exists", identifierBody("EMAIL", email));
            ASSERT_EQ(statusOf(result), 200);
            EXPECT_EQ(result->body, "true") << "acknowledged registration of " << email << " is lost";
        }
        const auto profile = send("GET", "/user/profile", {}, bearer(vet.accessToken));
        ASSERT_EQ(statusOf(profile), 200);
        const json names = json::parse(profile->body);
        const std::pair<std::string, std::string> stored{names.at("firstName"), names.at("lastName")};
        // The names are compared as a pair, so a new first name beside an old last name fails.
        // With Vera1-4 Vet1-4 acknowledged and Vera1-5 Vet1-5 in flight, either pair passes. An
        // empty namesInFlight equals nothing here.
        EXPECT_TRUE(stored == lastNames || stored == namesInFlight)
            << "stored " << stored.first << " " << stored.second << ", last acknowledged " << lastNames.first << " "
            << lastNames.second;
        // The next round writes on top of what survived.
        lastNames = stored;
    }

    std::cout << "[  CRASH   ] " << rounds << " kills; " << acknowledged.size() << " registrations and "
              << profileWrites << " profile writes acknowledged before them, " << unanswered.size()
              << " registrations unanswered" << std::endl;
    RecordProperty("acknowledgedRegistrations", static_cast<int>(acknowledged.size()));
    RecordProperty("acknowledgedProfileWrites", profileWrites);

    // A stored sign-up is whole: its account, its token, and the email that carries the token.
    DatabaseFile file(databasePath);
    // The LEFT JOIN keeps an account without a token, as a row with NULL; an account with two
    // tokens would come back as two rows, which the insert below catches.
    const Rows stored = file.rows("SELECT a.email, a.verified, t.token FROM accounts a LEFT JOIN verification_tokens t "
                                  "ON t.account_id = a.id WHERE a.email LIKE 'crash%' ORDER BY a.email");
    const std::string outbox = readFile(_directory / "outbox.txt");
    std::set<std::string> storedEmails;
    for (const std::vector<std::string>& row : stored) {
        SCOPED_TRACE(row[0]);
        EXPECT_TRUE(storedEmails.insert(row[0]).second) << "more than one verification token";
        // None has been verified yet, so this query has to run before the verify-email request
        // further down.
        EXPECT_EQ(row[1], "0");
        EXPECT_NE(row[2], "NULL") << "stored without its verification token";
        // The newline at the end makes a record that was cut off fail.
        EXPECT_NE(outbox.find("to: " + row[0] + " token: " + row[2] + "\n"), std::string::npos)
            << "its verification email was never written";
    }
    for (const std::string& email : acknowledged)
        EXPECT_TRUE(storedEmails.contains(email)) << "acknowledged registration of " << email << " is lost";
    // The other direction: an account in the file must come from a sign-up that was acknowledged
    // or left without an answer.
    for (const std::string& email : storedEmails)
        EXPECT_TRUE(std::find(acknowledged.begin(), acknowledged.end(), email) != acknowledged.end() ||
                    unanswered.contains(email))
            << email << " was never sent";

    // What survived is usable, not only present.
    ASSERT_FALSE(acknowledged.empty());
    const std::string& newest = acknowledged.back();
    ASSERT_EQ(statusOf(postJson("/registration/verify-email", {{"verificationToken", verificationTokenFor(newest)}})),
              200);
    const SignIn newcomer = signIn(newest, loadPassword);
    EXPECT_EQ(sessionsOf(newcomer.accessToken).size(), 1u);
}

// Someone looking into the file with sqlite3 while the app runs must not make the app's writes fail.
TEST_F(DevserverDatabaseFile, WritesSucceedWhileAnotherProgramReadsIt) {
    const SignIn vet = signIn(vetEmail, vetPassword);
    const SignIn leaving = signIn(ownerEmail, ownerPassword);
    DatabaseFile reader(_directory / "devserver.sqlite");
    // BEGIN alone takes no lock in SQLite; the SELECT after it starts the read, which stays open
    // until COMMIT. The two accounts counted are the vet and the owner, who have just signed in.
    reader.rows("BEGIN");
    ASSERT_EQ(reader.rows("SELECT count(*) FROM accounts"), (Rows{{"2"}}));

    struct Case {
        const char* what;
        std::function<httplib::Result()> request;
        int status;
    };
    const Case cases[] = {
        {"sign-in", [&] { return postLogin(vetEmail, vetPassword); }, 200},
        {"refresh", [&] { return postJson("/auth/refresh", {{"refreshToken", vet.refreshToken}}); }, 200},
        {"profile write",
         [&] { return send("PUT", "/user/profile", json{{"lastName", "Read"}}.dump(), bearer(vet.accessToken)); }, 200},
        {"sign-up",
         [&] { return postJson("/registration/sign-up", signUpBody("reader@corvane.test", "reader", "Rea", "Der")); },
         201},
        {"sign-out",
         [&] { return send("DELETE", "/auth/logout", json{{"refreshToken", leaving.refreshToken}}.dump()); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = c.request();
        EXPECT_EQ(statusOf(result), c.status) << (result ? result->body : "no answer");
    }
    // Ended before the queries below: inside the open transaction this connection would go on
    // seeing the database as it was at the count, without the new account.
    reader.rows("COMMIT");
    EXPECT_EQ(serverErrors(), "");

    EXPECT_EQ(reader.rows("SELECT last_name FROM accounts WHERE email = 'vet@corvane.test'"), (Rows{{"Read"}}));
    EXPECT_EQ(reader.rows("SELECT count(*) FROM accounts WHERE email = 'reader@corvane.test'"), (Rows{{"1"}}));
    // Signing out keeps the session's row and marks it inactive.
    EXPECT_EQ(reader.rows("SELECT active FROM sessions WHERE id = '" + leaving.sessionId + "'"), (Rows{{"0"}}));
}
