/*
 * Runs a devserver process for a test, talks to it over HTTP and reads what it leaves on disk.
 * SetUp makes a temporary directory and starts the server on a database in it; TearDown stops the
 * server and deletes the directory. Requests pass through send, which postJson and postLogin build
 * on. Helpers that must return parsed data throw on a wrong answer, while the plain request
 * methods hand the result back for the test to judge.
 */
#include "devserver_fixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace corvane::devserver::test {
namespace {

constexpr std::string_view base64UrlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Throws instead of using a gtest ASSERT, which would end just this function and let the caller go
// on to parse a body that is not there.
void expectStatus(const httplib::Result& result, int status, const std::string& what) {
    if (!result)
        throw std::runtime_error(what + ": no answer");
    if (result->status != status)
        throw std::runtime_error(what + ": status " + std::to_string(result->status) + " " + result->body);
}

} // namespace

// A file that cannot be opened reads as an empty string, so a missing outbox or stderr file looks
// the same as an empty one.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Takes bits from the top of buffer six at a time; bits counts those not yet written. No padding
// is added: the byte 0x4D gives index 19 and leaves two bits, filled up with zeros to index 16, so
// the text is "TQ".
std::string toBase64Url(std::string_view bytes) {
    std::string text;
    unsigned buffer = 0;
    int bits = 0;
    for (const unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        for (bits += 8; bits >= 6; bits -= 6)
            text.push_back(base64UrlAlphabet[(buffer >> (bits - 6)) & 63]);
    }
    if (bits > 0)
        text.push_back(base64UrlAlphabet[(buffer << (6 - bits)) & 63]);
    return text;
}

// The reverse of toBase64Url: "TQ" gives 12 bits, of which the first eight make 0x4D and the last
// four are dropped. Padding throws, as it is not in the alphabet.
std::string fromBase64Url(std::string_view text) {
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const auto value = base64UrlAlphabet.find(c);
        if (value == std::string_view::npos)
            throw std::invalid_argument("not base64url: " + std::string(text));
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    return bytes;
}

// Takes the part between the first and the last dot, so at least two dots are needed. The
// signature is not checked here.
json claimsOf(const std::string& token) {
    const auto first = token.find('.');
    const auto last = token.rfind('.');
    if (first == std::string::npos || first == last)
        throw std::invalid_argument("not a JWT: " + token);
    return json::parse(fromBase64Url(token.substr(first + 1, last - first - 1)));
}

std::vector<std::string> keysOf(const json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int statusOf(const httplib::Result& result) {
    return result ? result->status : -1;
}

std::filesystem::path makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-devserver-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the string must be writable, and
    // creates the directory for this user alone.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void DevserverTest::SetUp() {
    _directory = makeTemporaryDirectory();
    startServer({"--reset"});
}

// A test may have stopped the server itself, so the exit status is checked only while one is still
// running.
void DevserverTest::TearDown() {
    if (_server && _server->running()) {
        EXPECT_EQ(_server->stop(), 0) << "the devserver did not end cleanly";
    }
    _server.reset();
    std::filesystem::remove_all(_directory);
}

// Port 0 lets the system pick a free port, so it has to be read again after a restart. The new
// process starts before the old DevserverProcess object is destroyed: a test that restarts must
// call stopServer first, or two servers would share one database.
void DevserverTest::startServer(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--port", "0", "--db", (_directory / "devserver.sqlite").string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    _server = std::make_unique<DevserverProcess>(all, _directory / "stderr.txt");
    if (!_server->listening())
        throw std::runtime_error("the devserver did not start: " + _server->output() + serverErrors());
}

int DevserverTest::stopServer(int signalNumber) {
    return _server->stop(signalNumber);
}

// Looks before it checks the time, so text that is already there is found at once.
bool DevserverTest::serverPrints(const std::string& text) const {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    while (serverOutput().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string DevserverTest::serverErrors() const {
    return readFile(_directory / "stderr.txt");
}

httplib::Result DevserverTest::send(const std::string& method, const std::string& path, const std::string& body,
                                    const httplib::Headers& headers) const {
    httplib::Client client("127.0.0.1", _server->port());
    client.set_read_timeout(patience);
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    request.body = body;
    if (!body.empty() && !request.has_header("Content-Type"))
        request.set_header("Content-Type", "application/json");
    return client.send(request);
}

httplib::Result DevserverTest::postJson(const std::string& path, const json& body,
                                        const httplib::Headers& headers) const {
    return send("POST", path, body.dump(), headers);
}

httplib::Headers DevserverTest::bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

httplib::Result DevserverTest::postLogin(const std::string& login, const std::string& password,
                                         const httplib::Headers& headers) const {
    return postJson("/auth/login", {{"clientId", "corvane"}, {"username", login}, {"password", password}}, headers);
}

SignIn DevserverTest::signIn(const std::string& login, const std::string& password,
                             const std::string& userAgent) const {
    httplib::Headers headers;
    if (!userAgent.empty())
        headers.emplace("User-Agent", userAgent);
    const auto result = postLogin(login, password, headers);
    expectStatus(result, 200, "sign-in as " + login);
    const json answer = json::parse(result->body);
    return {answer.at("accessToken").get<std::string>(), answer.at("refreshToken").get<std::string>(),
            answer.at("sessionState").get<std::string>()};
}

void DevserverTest::signUp(const std::string& email, const std::string& username, const std::string& password) const {
    expectStatus(postJson("/registration/sign-up", {{"clientId", "corvane"},
                                                    {"email", email},
                                                    {"username", username},
                                                    {"firstName", "New"},
                                                    {"lastName", "Comer"},
                                                    {"password", password}}),
                 201, "sign-up of " + email);
}

json DevserverTest::sessionsOf(const std::string& accessToken) const {
    const auto result = send("GET", "/auth/sessions", {}, bearer(accessToken));
    expectStatus(result, 200, "session list");
    return json::parse(result->body);
}

// Later lines overwrite earlier ones, so the last token wins. In "to: a@b token: T" the separator
// is at 7: the address is the three characters from 4, the token starts at 7 + 8 = 15.
std::string DevserverTest::verificationTokenFor(const std::string& email) const {
    std::istringstream outbox(readFile(_directory / "outbox.txt"));
    std::string token;
    std::string line;
    // One record per line: "to: ADDRESS token: TOKEN".
    while (std::getline(outbox, line)) {
        const auto split = line.rfind(" token: ");
        if (line.starts_with("to: ") && split != std::string::npos && line.substr(4, split - 4) == email)
            token = line.substr(split + 8);
    }
    if (token.empty())
        throw std::runtime_error("no verification email to " + email);
    return token;
}

} // namespace corvane::devserver::test
