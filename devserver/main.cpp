#include "common.h"
#include "database.h"
#include "private_files.h"
#include "routes.h"
#include "tokens.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <httplib.h>
#include <optional>
#include <pthread.h>
#include <regex>
#include <sodium.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace corvane::devserver;

namespace {

constexpr const char* host = "127.0.0.1";
constexpr std::int64_t maxTtlSeconds = 10LL * 365 * 24 * 3600;

constexpr const char* usage = "usage: corvane-devserver [--port N] [--db PATH] [--reset] [--access-ttl SECONDS]\n"
                              "                         [--refresh-ttl SECONDS] [--feed-version X.Y.Z]\n";
constexpr const char* help =
    "The development backend of Corvane: the authentication and user services and the update feed on\n"
    "one port of 127.0.0.1, with demo accounts, an SQLite database and an outbox file beside it.\n"
    "\n"
    "  --port N               port to listen on (default 8787; 0 picks a free one)\n"
    "  --db PATH              database file (default ~/.local/share/corvane-devserver/devserver.sqlite)\n"
    "  --reset                start from an empty database with the demo accounts\n"
    "  --access-ttl SECONDS   lifetime of access tokens (default 300)\n"
    "  --refresh-ttl SECONDS  lifetime of refresh tokens (default 1800)\n"
    "  --feed-version X.Y.Z   version the update feed announces (default 0.1.0)\n"
    "  -h, --help             show this help and exit\n"
    "  -v, --version          show the version and exit\n";

struct Options {
    int port = 8787;
    std::filesystem::path database;
    bool reset = false;
    std::int64_t accessTtl = 300;
    std::int64_t refreshTtl = 1800;
    std::string feedVersion = "0.1.0";
};

std::optional<std::int64_t> number(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// $XDG_DATA_HOME, or ~/.local/share when it is not set.
std::optional<std::filesystem::path> defaultDatabase() {
    std::filesystem::path dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        dataHome = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        dataHome = std::filesystem::path(home) / ".local" / "share";
    else
        return std::nullopt;
    return dataHome / "corvane-devserver" / "devserver.sqlite";
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--reset") {
            options.reset = true;
            continue;
        }
        if (i + 1 == argc)
            return std::nullopt;
        const std::string_view value = argv[++i];
        std::optional<std::int64_t> parsed;
        if (name == "--port" && (parsed = number(value, 0, 65535)))
            options.port = static_cast<int>(*parsed);
        else if (name == "--access-ttl" && (parsed = number(value, 1, maxTtlSeconds)))
            options.accessTtl = *parsed;
        else if (name == "--refresh-ttl" && (parsed = number(value, 1, maxTtlSeconds)))
            options.refreshTtl = *parsed;
        else if (name == "--db" && !value.empty())
            options.database = value;
        else if (name == "--feed-version" && std::regex_match(argv[i], std::regex(R"(\d+\.\d+\.\d+)")))
            options.feedVersion = value;
        else
            return std::nullopt;
    }
    if (options.database.empty()) {
        const std::optional<std::filesystem::path> fallback = defaultDatabase();
        if (!fallback)
            return std::nullopt;
        options.database = *fallback;
    }
    return options;
}

void seedAccounts(Database& database) {
    struct Seed {
        const char* email;
        const char* username;
        const char* firstName;
        const char* lastName;
        const char* password;
        const char* role;
    };
    const Seed seeds[] = {
        {"vet@corvane.test", "drvet", "Vera", "Vet", "VetPassword1", "VET"},
        {"owner@corvane.test", "petowner", "Oscar", "Owner", "OwnerPassword1", "PET_OWNER"},
    };
    const std::int64_t now = nowMs();
    // All or none: once the file holds an account no start seeds again, so a half-done seeding would
    // stay half done.
    Database::Transaction transaction(database);
    for (const Seed& seed : seeds) {
        database.insertAccount({newId(), seed.email, seed.username, seed.firstName, seed.lastName, {seed.role}, true,
                                hashPassword(seed.password), now, now});
        // Passwords never reach the console; README.md beside the sources lists them.
        printLine(std::string("seeded account ") + seed.email + " (username " + seed.username + ", role " +
                  seed.role + "), password as in devserver/README.md");
    }
    transaction.commit();
}

// SIGINT and SIGTERM are blocked from the start, before any thread exists, and taken with sigwait
// once the server runs: stopping then happens on the main thread, not inside a signal handler, and
// a signal that comes early waits instead of killing the process.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

void serveUntilSignalled(httplib::Server& server) {
    const sigset_t signals = stopSignals();
    std::atomic<bool> listening = true;
    std::thread listener([&] {
        server.listen_after_bind();
        listening = false;
        kill(getpid(), SIGTERM); // wakes sigwait should the server end on its own
    });
    int received = 0;
    sigwait(&signals, &received);
    printLine("stopping");
    // stop() does nothing until the listener has started running, and a signal can come before that.
    while (listening && !server.is_running())
        std::this_thread::yield();
    server.stop();
    listener.join();
}

int serve(const Options& options) {
    const std::filesystem::path database = std::filesystem::absolute(options.database);
    const std::filesystem::path outbox = database.parent_path() / "outbox.txt";
    preparePrivateFolder(database.parent_path());
    // Whatever the user's umask: the files it makes (the database's -wal and -shm among them) are
    // this user's alone, and so are those an earlier version left readable.
    ::umask(077);
    const std::string journal = database.string() + "-journal";
    const std::string wal = database.string() + "-wal";
    const std::string shm = database.string() + "-shm";
    restrictToOwner({database, journal, wal, shm, outbox});
    // A journal left behind by a crash would otherwise be rolled back into the new file.
    if (options.reset)
        for (const std::string& file : {database.string(), journal, wal, shm})
            std::filesystem::remove(file);
    Database store(database);
    printLine("corvane-devserver binds to 127.0.0.1 only");
    printLine("database: " + database.string());
    if (!store.hasAccounts())
        seedAccounts(store);

    Routes routes(store, {options.accessTtl, options.refreshTtl, options.feedVersion, outbox});
    httplib::Server server;
    // The library's default options add SO_REUSEPORT, which would let a second devserver share the
    // port unnoticed; address reuse alone still allows a quick restart.
    server.set_socket_options([](socket_t socket) {
        const int enabled = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &enabled, sizeof enabled);
    });
    // Head and body go out in two writes: without this, Nagle's algorithm holds the body back for the
    // peer's delayed acknowledgement on a kept-alive connection, some 40 ms an answer.
    server.set_tcp_nodelay(true);
    routes.configure(server);
    const int port = options.port == 0 ? server.bind_to_any_port(host)
                                       : (server.bind_to_port(host, options.port) ? options.port : -1);
    if (port < 0) {
        std::cerr << "corvane-devserver: cannot bind " << host << ':' << options.port << std::endl;
        return 1;
    }
    routes.setPort(port);
    printLine("listening on " + std::string(host) + ':' + std::to_string(port));
    serveUntilSignalled(server);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::cout << usage << '\n' << help;
            return 0;
        }
        if (argument == "-v" || argument == "--version") {
            std::cout << "corvane-devserver " << CORVANE_VERSION << '\n';
            return 0;
        }
    }
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::cerr << usage << "corvane-devserver: unknown option or bad value; try 'corvane-devserver --help'.\n";
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    if (sodium_init() < 0) {
        std::cerr << "corvane-devserver: libsodium cannot be initialised" << std::endl;
        return 1;
    }
    try {
        return serve(*options);
    } catch (const std::exception& error) {
        std::cerr << "corvane-devserver: " << error.what() << std::endl;
        return 1;
    }
}
