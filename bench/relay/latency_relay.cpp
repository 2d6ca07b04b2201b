// A TCP relay on 127.0.0.1 that holds every chunk it reads for a fixed delay before passing it on, in
// both directions, so that a service on this machine answers as one across a long link would.
// usage: latency_relay UPSTREAM_PORT [DELAY_MS]   (prints "listening on 127.0.0.1:<port>", then runs until killed)
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <list>
#include <optional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes the reason from errno, so it has to be called straight after the failed system call,
// before another call can overwrite it.
[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

// The port and address are stored in network byte order. Port 0 is valid for binding and lets the
// kernel choose a free port, which listenOnLoopback relies on.
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Small writes leave at once: the delay is the relay's, not Nagle's.
void prepare(int socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The flags already set are kept. DelayedStream::read goes on until the socket has nothing
    // more, so a blocking socket would halt every connection on the relay's one thread.
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
}

int listenOnLoopback() {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address = loopback(0);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(socket, 64) != 0)
        fail("listen");
    // Non-blocking, so that the loop in Relay::accept ends when no client is waiting instead of
    // stopping the relay there.
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
    return socket;
}

// The listener is bound to port 0, so only the kernel knows the port it got.
int portOf(int socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Blocking, before the socket is made non-blocking: the upstream is on this machine.
int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    prepare(socket);
    return socket;
}

// What was read from one side, each chunk due at the other side a fixed time after it was read; an
// empty chunk is the end of the stream.
class DelayedStream {
public:
    DelayedStream(int from, int to) : _from(from), _to(to) {}

    int from() const { return _from; }
    int to() const { return _to; }
    bool readable() const { return !_readEnded; }
    // The end of reading is not enough: delayed bytes, or the empty chunk that ends the stream,
    // may still be waiting for their time.
    bool done() const { return _readEnded && _due.empty(); }
    bool waitingToWrite() const { return _blocked; }

    // Answers false when the stream is broken.
    bool read(Clock::time_point dueAt) {
        char buffer[64 * 1024];
        for (;;) {
            // Reads until the socket is drained, and gives everything found in one call the same
            // due time. With 150 KiB waiting, the chunks could be 64, 64 and 22 KiB, all due
            // together.
            const ssize_t count = ::read(_from, buffer, sizeof buffer);
            if (count > 0) {
                _due.push_back({dueAt, std::string(buffer, static_cast<size_t>(count))});
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (count < 0 && errno == EINTR)
                continue;
            // An end and a hard error both stop the reading and queue the empty chunk; only the
            // error answers false. Data can't be mistaken for that chunk, because a data chunk has
            // at least one byte.
            _readEnded = true;
            _due.push_back({dueAt, {}});
            return count == 0;
        }
    }

    // Writes every chunk that is due; answers false when the other side is gone.
    bool writeDue(Clock::time_point now) {
        _blocked = false;
        while (!_due.empty() && _due.front().at <= now) {
            std::string& bytes = _due.front().bytes;
            if (bytes.empty()) {
                // Only this direction is closed, after all bytes queued before it, so a client
                // that has finished sending can still receive its answer.
                shutdown(_to, SHUT_WR);
                _due.pop_front();
                continue;
            }
            // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the
            // whole relay.
            const ssize_t written = ::send(_to, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                _blocked = true;
                return true;
            }
            if (written < 0)
                return false;
            // A send may take only part of a chunk: if 40,000 of 65,536 bytes go out, the other
            // 25,536 stay at the front, still due, and the loop tries them next.
            bytes.erase(0, static_cast<size_t>(written));
            if (bytes.empty())
                _due.pop_front();
        }
        return true;
    }

    // A blocked stream reports no time: its front chunk is already overdue, so the poll would
    // return at once again and again. POLLOUT wakes the relay for it instead.
    std::optional<Clock::time_point> nextDue() const {
        if (_due.empty() || _blocked)
            return std::nullopt;
        return _due.front().at;
    }

private:
    struct Chunk {
        Clock::time_point at;
        std::string bytes;
    };

    int _from;
    int _to;
    // In order of due time, since the delay is fixed and the clock never goes back, so looking at
    // the front is enough.
    std::deque<Chunk> _due;
    // Also takes the descriptor out of the poll for reading, which would otherwise report the
    // ended stream in every round.
    bool _readEnded = false;
    bool _blocked = false;
};

// Owns both sockets and closes them when destroyed; its two streams only borrow the descriptors. A
// copy would close them twice, hence the deleted copying.
class Connection {
public:
    Connection(int client, int upstream) : _client(client), _upstream(upstream), _up(client, upstream), _down(upstream, client) {}
    ~Connection() {
        close(_client);
        close(_upstream);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    DelayedStream& up() { return _up; }
    DelayedStream& down() { return _down; }
    const DelayedStream& up() const { return _up; }
    const DelayedStream& down() const { return _down; }
    bool done() const { return _broken || (_up.done() && _down.done()); }
    // Only leaves a mark. Relay::run removes the connection at the end of the round, when no
    // stream pointer is in use any more.
    void breakOff() { _broken = true; }

private:
    int _client;
    int _upstream;
    DelayedStream _up;
    DelayedStream _down;
    bool _broken = false;
};

class Relay {
public:
    Relay(int upstreamPort, std::chrono::milliseconds delay)
        : _upstreamPort(upstreamPort), _delay(delay), _listener(listenOnLoopback()) {}

    int port() const { return portOf(_listener); }

    [[noreturn]] void run() {
        for (;;) {
            // The listener is entry 0 and stream i has entries 1 + 2i for reading and 2 + 2i for
            // writing: the first connection takes 1 to 4, the second starts at 5. Relay::pass
            // counts on this layout.
            std::vector<pollfd> watched{{_listener, POLLIN, 0}};
            std::vector<DelayedStream*> streams;
            for (Connection& connection : _connections)
                for (DelayedStream* stream : {&connection.up(), &connection.down()}) {
                    // A negative descriptor is left out of the poll.
                    watched.push_back({stream->readable() ? stream->from() : -1, POLLIN, 0});
                    watched.push_back({stream->waitingToWrite() ? stream->to() : -1, POLLOUT, 0});
                    streams.push_back(stream);
                }
            const std::optional<timespec> timeout = untilNextDue();
            if (ppoll(watched.data(), watched.size(), timeout ? &*timeout : nullptr, nullptr) < 0 && errno != EINTR)
                fail("poll");
            // Taken before accept, whose blocking connects would otherwise be added to the delay
            // of chunks that are already waiting.
            const Clock::time_point now = Clock::now();
            if (watched[0].revents & POLLIN)
                accept();
            // Connections just accepted stand at the end of the list and have no entry in streams,
            // so they are first served in the next round.
            pass(watched, streams, now);
            _connections.remove_if([](const Connection& connection) { return connection.done(); });
        }
    }

private:
    void accept() {
        for (int client; (client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            const int upstream = connectTo(_upstreamPort);
            if (upstream < 0) {
                // With no upstream to relay to, the client is dropped and the next one waiting is
                // taken.
                close(client);
                continue;
            }
            prepare(client);
            _connections.emplace_back(client, upstream);
        }
    }

    // Readiness is read before any chunk is written, so that one read's chunks leave together.
    void pass(const std::vector<pollfd>& watched, const std::vector<DelayedStream*>& streams, Clock::time_point now) {
        auto connection = _connections.begin();
        for (size_t i = 0; i < streams.size(); ++i) {
            DelayedStream& stream = *streams[i];
            const pollfd& reading = watched[1 + 2 * i];
            // The poll reports POLLHUP and POLLERR unasked; reading then fetches what is left,
            // followed by the end or the error.
            if (reading.revents & (POLLIN | POLLHUP | POLLERR))
                if (!stream.read(now + _delay))
                    connection->breakOff();
            // Tried for every stream in every round, whether the poll woke for a due time, for
            // room to write or for another stream. The time is read afresh, so chunks that came
            // due during the reads leave too.
            if (!stream.writeDue(Clock::now()))
                connection->breakOff();
            // Streams come in pairs, up then down: 0 and 1 belong to the first connection, 2 and 3
            // to the second.
            if (i % 2 == 1)
                ++connection;
        }
    }

    // To the nanosecond: a poll in whole milliseconds would add up to one to each chunk's delay.
    std::optional<timespec> untilNextDue() const {
        std::optional<Clock::time_point> earliest;
        for (const Connection& connection : _connections)
            for (const DelayedStream* stream : {&connection.up(), &connection.down()})
                if (const auto due = stream->nextDue(); due && (!earliest || *due < *earliest))
                    earliest = due;
        if (!earliest)
            return std::nullopt;
        // A chunk may already be overdue, and ppoll rejects a negative timeout, which run would
        // treat as fatal.
        const auto wait = std::max(Clock::duration::zero(), *earliest - Clock::now());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
        // The nanoseconds must stay below one second: a wait of 1.25 s becomes 1 s and 250,000,000
        // ns.
        return timespec{seconds.count(), std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds).count()};
    }

    int _upstreamPort;
    std::chrono::milliseconds _delay;
    int _listener;
    // A list, because the stream pointers collected in run must stay valid while accept adds
    // connections.
    std::list<Connection> _connections;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: latency_relay UPSTREAM_PORT [DELAY_MS]\n");
        return 2;
    }
    try {
        // The delay applies to each direction, so the default of 25 ms adds about 50 ms to a
        // request and its answer.
        Relay relay(std::atoi(argv[1]), std::chrono::milliseconds(argc > 2 ? std::atoi(argv[2]) : 25));
        std::printf("listening on 127.0.0.1:%d\n", relay.port());
        // Output to a pipe is buffered and run never returns, so without the flush a script
        // waiting for the port would not see it.
        std::fflush(stdout);
        relay.run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "latency_relay: %s\n", failure.what());
        return 1;
    }
}
