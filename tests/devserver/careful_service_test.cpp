#include "devserver_fixture.h"

#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <fstream>
#include <map>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

using namespace corvane::devserver::test;

namespace {

class DevserverLimits : public DevserverTest {};
class DevserverFiles : public DevserverTest {};
class DevserverIdentities : public DevserverTest {};
class DevserverGuessing : public DevserverTest {
protected:
    // The statuses of this many sign-ins sent at once, each counted. The HTTP library at times drops a
    // connection of such a burst unanswered (-1): it was never checked.
    std::map<int, int> answersToSimultaneousSignIns(int count, const std::string& password) const {
        std::vector<std::future<int>> signIns;
        for (int i = 0; i < count; ++i)
            signIns.push_back(std::async(std::launch::async, [&] { return statusOf(postLogin(vetEmail, password)); }));
        std::map<int, int> answers;
        for (auto& signIn : signIns)
            ++answers[signIn.get()];
        return answers;
    }
};
class DevserverOutbox : public DevserverTest {};

// 65536 bytes. It is compared with the packed body, to show that this one is small as sent and too
// large only when unpacked.
constexpr std::size_t bodyCap = 64 * 1024;
// A sign-in that is answered with 200 when sent properly, so a refusal can only come from how it
// was sent.
const std::string loginBody = R"({"clientId":"corvane","username":"drvet","password":"VetPassword1"})";

// A connection of our own, for requests no HTTP client library would send.
class RawConnection {
public:
    explicit RawConnection(int port) : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // The answer is read as it comes, so a server that answers and closes early is still heard.
        _reader = std::thread([this] {
            char buffer[4096];
            for (ssize_t got; (got = ::recv(_fd, buffer, sizeof buffer, 0)) > 0;) {
                const std::lock_guard lock(_mutex);
                _answer.append(buffer, static_cast<std::size_t>(got));
            }
            _done = true;
        });
    }
    ~RawConnection() {
        ::shutdown(_fd, SHUT_RDWR);
        _reader.join();
        ::close(_fd);
    }
    // Sends while the server takes it; answers how much it took.
    std::size_t send(std::string_view bytes) {
        std::size_t sent = 0;
        while (_connected && sent < bytes.size()) {
            const ssize_t step = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (step <= 0)
                break;
            sent += static_cast<std::size_t>(step);
        }
        return sent;
    }
    // The status of the first answer, once its head has come. The connection stays open meanwhile: the
    // server takes a half-closed one for gone and answers nothing.
    int status() {
        const auto hasHead = [this] {
            const std::lock_guard lock(_mutex);
            return _answer.find("\r\n\r\n") != std::string::npos;
        };
        const auto giveUp = std::chrono::steady_clock::now() + patience;
        while (!_done && !hasHead() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::lock_guard lock(_mutex);
        return _answer.starts_with("HTTP/1.1 ") ? std::stoi(_answer.substr(9, 3)) : -1;
    }
    // Whether the server ends the connection soon after its answer, rather than reading on.
    bool endsSoon() const {
        for (int i = 0; i < 100 && !_done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return _done;
    }

private:
    int _fd;
    bool _connected = false;
    std::mutex _mutex;
    std::string _answer;
    std::atomic<bool> _done = false;
    // Started in the constructor's body, when the members it uses exist already, and joined in the
    // destructor before they go.
    std::thread _reader;
};

// Every field passed in must end with its own line break, as the one added here is the empty line
// that closes the head. The host includes the port because the server refuses it otherwise.
std::string requestHead(int port, const std::string& fields) {
    return "POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\n" + fields + "\r\n";
}

// The size line is hexadecimal: one mebibyte gives "100000". Empty data would give "0" and an
// empty line, which is the end of the whole body, so data chunks must not be empty.
std::string chunk(std::string_view data) {
    std::ostringstream text;
    text << std::hex << data.size() << "\r\n" << data << "\r\n";
    return text.str();
}

std::string gzipped(const std::string& data) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives the most the result can take, so a single deflate call with Z_FINISH
    // completes it. The string is cut to the real length afterwards.
    std::string packed(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// VmHWM is the peak of resident memory. It does not fall when memory is freed, so a body held only
// briefly still shows. Without such a line the result is -1.
long peakMemoryKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

// The mask keeps the permission bits, with setuid, setgid and sticky, and drops the file type. A
// failed stat gives 0, which matches no mode expected here.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

json newAccount(const std::string& email, const std::string& username) {
    return {{"clientId", "corvane"}, {"email", email},      {"username", username},
            {"firstName", "New"},    {"lastName", "Comer"}, {"password", "New-password-3"}};
}

} // namespace

// AddressSanitizer holds freed memory back (its quarantine), so there a peak tells nothing.
#ifdef __SANITIZE_ADDRESS__
constexpr bool peakTellsWhatWasKept = false;
#else
constexpr bool peakTellsWhatWasKept = true;
#endif

// However the length of a body is told, the server stops reading it at the cap and ends the connection,
// so that the rest is never read as a request: 20 MB sent to it leave its memory as it was.
TEST_F(DevserverLimits, BodiesPastTheCapAre413AndNotReadWhole) {
    const std::string mebibyte(1 << 20, ' ');
    struct Case {
        const char* name;
        std::string head;
        std::function<std::string(int)> piece; // the body's n-th piece, empty when done
        int status;
    };
    const std::string packedBomb = gzipped(std::string(20 << 20, ' ') + loginBody);
    const Case cases[] = {
        {"announced length", "Content-Length: " + std::to_string(20 << 20) + "\r\n",
         [&](int n) { return n < 20 ? mebibyte : std::string(); }, 413},
        {"chunked", "Transfer-Encoding: chunked\r\n",
         [&](int n) { return n < 20 ? chunk(mebibyte) : n == 20 ? std::string("0\r\n\r\n") : std::string(); }, 413},
        {"packed", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(packedBomb.size()) + "\r\n",
         [&](int n) { return n == 0 ? packedBomb : std::string(); }, 413},
        {"chunked, under the cap", "Transfer-Encoding: chunked\r\n",
         [&](int n) { return n == 0 ? chunk(loginBody) + "0\r\n\r\n" : std::string(); }, 200},
    };
    ASSERT_LT(packedBomb.size(), bodyCap) << "the packed body must pass the announced-length check";
    const long before = peakMemoryKiB(_server->pid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(_server->port());
        connection.send(requestHead(_server->port(), c.head));
        for (int n = 0;; ++n) {
            const std::string piece = c.piece(n);
            if (piece.empty() || connection.send(piece) < piece.size())
                break;
        }
        EXPECT_EQ(connection.status(), c.status);
        if (c.status == 413) {
            EXPECT_TRUE(connection.endsSoon()) << "the server read on past its refusal";
        }
    }
    if (peakTellsWhatWasKept) {
        EXPECT_LT(peakMemoryKiB(_server->pid()) - before, 8 * 1024) << "the server kept what it was sent";
    }
    EXPECT_EQ(statusOf(postLogin(vetEmail, vetPassword)), 200) << "the server stopped answering";
}

// A page in a browser on this machine may reach the server under a name of its own (DNS rebinding),
// or post to it without asking first (text/plain needs no preflight): neither is served.
TEST_F(DevserverLimits, OnlyThisMachineAndJsonBodiesAreServed) {
    const std::string port = std::to_string(_server->port());
    struct Case {
        std::string host;
        std::string contentType;
        int status;
    };
    const Case cases[] = {
        {"127.0.0.1:" + port, "application/json", 200},
        {"localhost:" + port, "application/json; charset=utf-8", 200},
        {"LocalHost:" + port, "Application/JSON", 200},
        {"[::1]:" + port, "application/json", 200},
        {"rebound.example:" + port, "application/json", 421},
        {"127.0.0.1", "application/json", 421},
        {"127.0.0.1:1", "application/json", 421},
        {"localhost.example:" + port, "application/json", 421},
        {"127.0.0.1:" + port, "text/plain", 415},
        {"127.0.0.1:" + port, "application/x-www-form-urlencoded", 415},
        {"127.0.0.1:" + port, "", 415},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + " / " + c.contentType);
        RawConnection connection(_server->port());
        connection.send("POST /auth/login HTTP/1.1\r\nHost: " + c.host + "\r\n" +
                        (c.contentType.empty() ? "" : "Content-Type: " + c.contentType + "\r\n") +
                        "Content-Length: " + std::to_string(loginBody.size()) + "\r\nConnection: close\r\n\r\n" +
                        loginBody);
        EXPECT_EQ(connection.status(), c.status);
        if (c.status == 413) {
            EXPECT_TRUE(connection.endsSoon()) << "the server read on past its refusal";
        }
    }
    RawConnection hostless(_server->port());
    hostless.send("GET /appcast.xml HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(hostless.status(), 421);
}

// The database holds the signing key and password hashes, the outbox verification tokens.
TEST_F(DevserverFiles, DatabaseAndOutboxAreTheUsersAloneWhateverTheUmask) {
    ASSERT_EQ(stopServer(), 0);
    const std::filesystem::path folder = _directory / "fresh";
    const mode_t previous = ::umask(022);
    _server = std::make_unique<DevserverProcess>(
        std::vector<std::string>{"--port", "0", "--db", (folder / "devserver.sqlite").string()}, _directory / "stderr.txt");
    ::umask(previous);
    ASSERT_TRUE(_server->listening()) << serverErrors();
    httplib::Client client("127.0.0.1", _server->port());
    client.set_read_timeout(patience);
    ASSERT_EQ(statusOf(client.Post("/registration/sign-up", newAccount("new@corvane.test", "newbie").dump(),
                                   "application/json")),
              201);
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const char* file : {"devserver.sqlite", "devserver.sqlite-wal", "devserver.sqlite-shm", "outbox.txt"}) {
        ASSERT_TRUE(std::filesystem::exists(folder / file)) << file;
        EXPECT_EQ(modeOf(folder / file), 0600u) << file;
    }
}

TEST_F(DevserverFiles, AFolderOthersMayWriteIsRefused) {
    ASSERT_EQ(stopServer(), 0);
    const std::filesystem::path shared = _directory / "shared";
    std::filesystem::create_directory(shared);
    // Set explicitly, because the umask may take write permission away when the folder is created.
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    DevserverProcess refused({"--port", "0", "--db", (shared / "devserver.sqlite").string()}, _directory / "stderr.txt");
    EXPECT_FALSE(refused.listening());
    EXPECT_EQ(refused.stop(), 1);
    EXPECT_NE(serverErrors().find("other users may write to " + shared.string()), std::string::npos) << serverErrors();
    // The refusal has to come before the database is created.
    EXPECT_FALSE(std::filesystem::exists(shared / "devserver.sqlite"));
}

// Sign-in takes an email or a user name, so one account's email may never be another's user name.
TEST_F(DevserverIdentities, AnEmailAndAUserNameNeverNameTwoAccounts) {
    struct Case {
        std::string email;
        std::string username;
        std::string answer;
    };
    // An account whose user name looks like an email, for the rows that use it as one.
    signUp("a@b.test", "named@like.email", "New-password-3");
    // Each field is compared with both the emails and the user names in use, ignoring case, and
    // the answer names the field that clashes. In the last row the email is a user name already
    // and the user name is the owner's email, so both are named.
    const Case cases[] = {
        {"named@like.email", "someone", "Email already exists"},
        {"NAMED@like.email", "someone", "Email already exists"},
        {"someone@corvane.test", vetEmail, "Username already exists"},
        {"someone@corvane.test", "OWNER@corvane.test", "Username already exists"},
        {"named@like.email", ownerEmail, "Email and username already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email + " / " + c.username);
        const auto result = postJson("/registration/sign-up", newAccount(c.email, c.username));
        ASSERT_EQ(statusOf(result), 409);
        EXPECT_EQ(result->body, c.answer);
    }
    const SignIn vet = signIn(vetEmail, vetPassword);
    // Changing the display name changes the user name, so it must pass the same check as a
    // sign-up.
    const auto renamed = send("PUT", "/user/profile", json{{"displayName", ownerEmail}}.dump(), bearer(vet.accessToken));
    ASSERT_EQ(statusOf(renamed), 409);
    EXPECT_EQ(renamed->body, "Username already exists");
    // After all the refusals, each name still leads to its own account.
    EXPECT_EQ(claimsOf(signIn("drvet", vetPassword).accessToken).at("email"), vetEmail);
    EXPECT_EQ(claimsOf(signIn("petowner", ownerPassword).accessToken).at("email"), ownerEmail);
}

// Guessing is slowed: past a few failures an account is refused for a while, the right password
// included; no client's failures hold up another account, made-up names or not.
TEST_F(DevserverGuessing, RepeatedFailuresAreRefusedWith429ForAWhile) {
    for (int attempt = 1; attempt <= 5; ++attempt)
        ASSERT_EQ(statusOf(postLogin(vetEmail, "wrong")), 401) << attempt;
    // The failures used the email; this attempt uses the user name in capitals with the right
    // password. It is refused, so the count belongs to the account and not to the text typed.
    const auto refused = postLogin("DRVET", vetPassword);
    ASSERT_EQ(statusOf(refused), 429);
    const int retryAfter = std::stoi(refused->get_header_value("Retry-After"));
    EXPECT_GT(retryAfter, 0);
    EXPECT_LE(retryAfter, 60);
    EXPECT_EQ(statusOf(postLogin(ownerEmail, ownerPassword)), 200) << "another account was held up";

    // Twenty failures with twenty different names each get 401, so failures are not added up per
    // client.
    for (int attempt = 1; attempt <= 20; ++attempt)
        ASSERT_EQ(statusOf(postLogin("nobody" + std::to_string(attempt) + "@corvane.test", "wrong")), 401) << attempt;
    EXPECT_EQ(statusOf(postLogin(ownerEmail, ownerPassword)), 200) << "one client locked another account out";
}

// Simultaneous guesses take their places before any is checked: no more checks run than the limit.
TEST_F(DevserverGuessing, ABurstOfGuessesRunsNoMoreChecksThanTheLimit) {
    std::map<int, int> answers = answersToSimultaneousSignIns(16, "Wrong-guess-1");
    EXPECT_EQ(answers[401], 5) << "password checks run";
    EXPECT_EQ(answers[401] + answers[429] + answers[-1], 16);
    EXPECT_EQ(statusOf(postLogin(vetEmail, vetPassword)), 429);
}

// Checks still running are not failures: a sign-in that would pass the limit only if they failed waits
// for them, so simultaneous right passwords all get in, however their checks interleave.
TEST_F(DevserverGuessing, SimultaneousRightPasswordsAreAllAdmitted) {
    std::map<int, int> answers = answersToSimultaneousSignIns(12, vetPassword);
    EXPECT_EQ(answers[429], 0) << "right passwords refused";
    EXPECT_EQ(answers[200] + answers[-1], 12);
    EXPECT_GT(answers[200], 0);
}

// After four failures one place is left; simultaneous right passwords take it in turn, each success
// clearing the failures, rather than being refused.
TEST_F(DevserverGuessing, RightPasswordsAfterFailuresWaitForTheCheckRunning) {
    for (int attempt = 1; attempt <= 4; ++attempt)
        ASSERT_EQ(statusOf(postLogin(vetEmail, "Wrong-guess-" + std::to_string(attempt))), 401) << attempt;
    std::map<int, int> answers = answersToSimultaneousSignIns(8, vetPassword);
    EXPECT_EQ(answers[429], 0) << "right passwords refused";
    EXPECT_EQ(answers[200] + answers[-1], 8);
    EXPECT_GT(answers[200], 0);
    for (int attempt = 1; attempt <= 4; ++attempt)
        ASSERT_EQ(statusOf(postLogin(vetEmail, "Wrong-guess-" + std::to_string(attempt))), 401)
            << attempt << ": the failures before were not cleared";
}

// The password change checks the current password: it is throttled as a sign-in is, with the same count.
TEST_F(DevserverGuessing, ThePasswordChangeIsThrottledLikeASignIn) {
    // The token is fetched first, since no sign-in is possible once the account is throttled.
    const SignIn vet = signIn(vetEmail, vetPassword);
    const auto change = [&](const std::string& current) {
        return postJson("/auth/change-password",
                        {{"currentPassword", current}, {"newPassword", "Vet-password-2"}, {"confirmPassword", "Vet-password-2"}},
                        bearer(vet.accessToken));
    };
    for (int attempt = 1; attempt <= 5; ++attempt)
        ASSERT_EQ(statusOf(change("Wrong-guess-" + std::to_string(attempt))), 400) << attempt;
    // The current password is right here, so only the throttle can refuse the change. The password
    // therefore stays the old one, which the sign-in below relies on.
    const auto refused = change(vetPassword);
    ASSERT_EQ(statusOf(refused), 429);
    EXPECT_FALSE(refused->get_header_value("Retry-After").empty());
    EXPECT_EQ(statusOf(postLogin(vetEmail, vetPassword)), 429) << "one count for every password check";
}

// Hashing a password takes a while and much memory; other requests go on meanwhile.
TEST_F(DevserverGuessing, OtherRequestsAreAnsweredWhilePasswordsAreChecked) {
    const SignIn vet = signIn(vetEmail, vetPassword);
    std::atomic<int> signInsDone = 0;
    std::vector<std::future<void>> signIns;
    // Each sign-in uses a different name, so the throttle does not cut any of them short.
    for (int i = 0; i < 4; ++i)
        signIns.push_back(std::async(std::launch::async, [&, i] {
            postLogin("load" + std::to_string(i) + "@corvane.test", "wrong");
            ++signInsDone;
        }));
    // Gives the sign-ins time to reach the server before the reads start.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int answeredBeforeAnySignIn = 0;
    // The counter is read after the answer has arrived, so 0 proves that the read overtook all
    // four sign-ins. The test needs the password checks to last longer than the five reads.
    for (int i = 0; i < 5; ++i)
        if (statusOf(send("GET", "/user/profile", {}, bearer(vet.accessToken))) == 200 && signInsDone == 0)
            ++answeredBeforeAnySignIn;
    for (auto& signIn : signIns)
        signIn.get();
    EXPECT_EQ(answeredBeforeAnySignIn, 5) << "profile reads waited for the password checks";
}

// The outbox is written whole or the sign-up fails, leaving nothing stored; a link in its place is
// never followed.
TEST_F(DevserverOutbox, AnOutboxThatCannotBeWrittenFailsTheSignUpWithNothingStored) {
    const std::filesystem::path outbox = _directory / "outbox.txt";
    const std::filesystem::path elsewhere = _directory / "elsewhere.txt";
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a link", [&] { std::filesystem::create_symlink(elsewhere, outbox); }},
        {"a folder", [&] { std::filesystem::create_directory(outbox); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(outbox);
        c.prepare();
        const auto result = postJson("/registration/sign-up", newAccount("new@corvane.test", "newbie"));
        EXPECT_EQ(statusOf(result), 500);
        EXPECT_FALSE(std::filesystem::exists(elsewhere));
        EXPECT_EQ(postJson("/registration/check-user-identifier-exists",
                           {{"identifierType", "EMAIL"}, {"identifier", "new@corvane.test"}})
                      ->body,
                  "false")
            << "the account was stored without its email";
    }
    std::filesystem::remove_all(outbox);
    EXPECT_EQ(statusOf(postJson("/registration/sign-up", newAccount("new@corvane.test", "newbie"))), 201);
    EXPECT_TRUE(serverPrints("verification email to new@corvane.test"));
    EXPECT_NE(readFile(outbox).find("to: new@corvane.test token: "), std::string::npos);
}
