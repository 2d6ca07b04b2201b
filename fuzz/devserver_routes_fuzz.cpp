// The request bodies of the development backend, through its real routes: the request goes into
// httplib's own request processing in memory, without a socket, and the answer comes back as text.
// The first byte picks the route family, the rest is the JSON body. The authenticated families get
// a valid access token, so that their bodies are read too. However a body looks, the answer is one
// of the statuses the route gives, never an internal error, and what a success reports holds. The
// rationing of sign-ins, password changes, sign-ups and name checks counts what earlier inputs asked,
// not what this body says: an input it refuses is asked again of fresh routes, whose limiters have
// admitted nothing yet, so that no input is answered 429 and every body is read.
#include "common.h"
#include "database.h"
#include "fuzz_check.h"
#include "routes.h"
#include "tokens.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

using namespace corvane::devserver;

// Argon2id at the server's cost takes a tenth of a second and 64 MiB per hash; every sign-up body
// that parses would spend the run hashing. This binary hashes at libsodium's lowest cost instead:
// the stored text keeps its format and parameters, so passwordMatches checks it as before.
extern "C" int crypto_pwhash_str(char out[crypto_pwhash_STRBYTES], const char* const passwd,
                                 unsigned long long passwdlen, unsigned long long, size_t) {
    return crypto_pwhash_str_alg(out, passwd, passwdlen, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN,
                                 crypto_pwhash_ALG_ARGON2ID13);
}

namespace {

// A request read from memory, its answer written to memory.
class MemoryStream : public httplib::Stream {
public:
    explicit MemoryStream(std::string request) : _request(std::move(request)) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t count = std::min(size, _request.size() - _position);
        _request.copy(ptr, count, _position);
        _position += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* ptr, size_t size) override {
        _answer.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 8787;
    }
    socket_t socket() const override { return 0; }

    const std::string& answer() const { return _answer; }

private:
    std::string _request;
    size_t _position = 0;
    std::string _answer;
};

// Hands one request to the server's request processing, as a connection would.
class MemoryServer : public httplib::Server {
public:
    std::string answer(std::string request) {
        MemoryStream stream(std::move(request));
        bool closed = false;
        process_request(stream, true, closed, [](httplib::Request&) {});
        return stream.answer();
    }
};

struct Answer {
    int status = 0;
    std::string body;
};

Answer parseAnswer(const std::string& text) {
    FUZZ_CHECK(text.starts_with("HTTP/1.1 ") && text.size() >= 12);
    const auto headerEnd = text.find("\r\n\r\n");
    FUZZ_CHECK(headerEnd != std::string::npos);
    return {std::stoi(text.substr(9, 3)), text.substr(headerEnd + 4)};
}

struct Family {
    const char* method;
    const char* path;
    bool authenticated;
    std::set<int> statuses;
};

const Family families[] = {
    {"POST", "/auth/login", false, {200, 400, 401}},
    {"POST", "/auth/refresh", false, {200, 400, 401}},
    {"DELETE", "/auth/logout", false, {200, 400, 401, 403}},
    {"POST", "/auth/change-password", true, {201, 400}},
    {"POST", "/registration/sign-up", false, {201, 400, 409}},
    {"POST", "/registration/check-user-identifier-exists", false, {200, 400}},
    {"POST", "/registration/verify-email", false, {200, 400}},
    {"PUT", "/user/profile", true, {200, 400, 409}},
};

struct Backend {
    Database database{":memory:"};
    std::unique_ptr<Routes> routes;
    std::unique_ptr<MemoryServer> server;
    std::string accessToken;

    Backend() {
        const std::int64_t now = nowMs();
        const Account vet{"5b0c1f7e-2d4a-4c1e-9a53-0f6d2b8e7a10", "vet@corvane.test", "drvet", "Vera", "Vet",
                          {"VET"}, true, hashPassword("fuzzers do not guess this: 7Qm#rT2v"), now, now};
        database.insertAccount(vet);
        const Session session{"9d2e4b6a-1c3f-4e5d-8a7b-6c5d4e3f2a1b", vet.id, "corvane", "Firefox", "128.0",
                              "Linux", now, now};
        database.insertSession(session);
        // An access token as the server issues it, good for as long as any run lasts.
        accessToken = TokenSigner(database.jwtSecret())
                          .sign(TokenKind::Access, {{"exp", now / 1000 + 10 * 365 * 24 * 3600},
                                                    {"sub", vet.id},
                                                    {"sid", session.id}});
        renewRoutes();
    }

    // Routes with the same database and fresh limiters: the throttle and the request rates start over.
    void renewRoutes() {
        server.reset();
        routes = std::make_unique<Routes>(database, RouteSettings{300, 1800, "0.1.0", "/dev/null"});
        server = std::make_unique<MemoryServer>();
        routes->configure(*server);
        routes->setPort(8787);
    }
};

Backend& backend() {
    static Backend* instance = new Backend;
    return *instance;
}

std::string requestText(const Family& family, const std::string& body) {
    std::string text = std::string(family.method) + ' ' + family.path + " HTTP/1.1\r\n" +
                       "Host: 127.0.0.1:8787\r\n"
                       "User-Agent: Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0\r\n"
                       "Content-Type: application/json\r\n"
                       "Connection: close\r\n"
                       "Content-Length: " +
                       std::to_string(body.size()) + "\r\n";
    if (family.authenticated)
        text += "Authorization: Bearer " + backend().accessToken + "\r\n";
    return text + "\r\n" + body;
}

const nlohmann::json* textField(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? &*found : nullptr;
}

// What a success says must be so.
void checkSuccess(std::size_t family, const nlohmann::json& request, const Answer& answer) {
    switch (family) {
    case 4: // the account exists now
        FUZZ_CHECK(backend().database.identifierTaken(request["email"].get<std::string>()));
        FUZZ_CHECK(backend().database.identifierTaken(request["username"].get<std::string>()));
        break;
    case 5: { // the answer is a JSON boolean
        const auto value = nlohmann::json::parse(answer.body, nullptr, false);
        FUZZ_CHECK(value.is_boolean());
        break;
    }
    case 7: { // the profile answered carries the names sent
        const auto profile = nlohmann::json::parse(answer.body, nullptr, false);
        FUZZ_CHECK(profile.is_object());
        for (const char* key : {"displayName", "firstName", "lastName"})
            if (const auto* sent = textField(request, key))
                FUZZ_CHECK(profile[key] == *sent);
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (sodium_init() < 0)
        return 1;
    // Every request prints a console line; the run's own output goes to standard error.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    backend();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t index = data[0] % std::size(families);
    const Family& family = families[index];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string request = requestText(family, body);
    Answer answer = parseAnswer(backend().server->answer(request));
    // Refused by rationing, which changes nothing; made afresh only then, as making routes is slow.
    if (answer.status == 429) {
        backend().renewRoutes();
        answer = parseAnswer(backend().server->answer(request));
    }
    if (!family.statuses.contains(answer.status)) {
        std::fprintf(stderr, "%s %s answered %d: %s\n", family.method, family.path, answer.status,
                     answer.body.c_str());
        FUZZ_CHECK(family.statuses.contains(answer.status));
    }
    if (answer.status / 100 == 2)
        checkSuccess(index, nlohmann::json::parse(body, nullptr, false), answer);
    return 0;
}
