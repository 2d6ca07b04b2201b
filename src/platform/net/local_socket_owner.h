#pragma once

#include <QHostAddress>
#include <optional>
#include <sys/types.h>

namespace corvane {

// One end of a TCP connection.
struct SocketEnd {
    QHostAddress address;
    quint16 port = 0;
};

// The user who owns the other end of a connection from this machine to this machine: the socket
// whose own end is peer and whose far end is local, as the kernel's tables list it (/proc/net/tcp and
// tcp6). Nothing when no such socket is listed.
std::optional<uid_t> ownerOfLocalPeer(const SocketEnd& peer, const SocketEnd& local);

} // namespace corvane
