#include "platform/net/local_socket_owner.h"

#include <QFile>
#include <QList>
#include <QtEndian>
#include <array>
#include <cstring>

namespace corvane {
namespace {

// "0100007F:1F90": the address as the kernel holds it, in 32-bit words of this machine's byte order,
// then the port.
std::optional<SocketEnd> parseEnd(const QByteArray& text) {
    const qsizetype colon = text.indexOf(':');
    const QByteArray address = text.left(colon);
    if (colon < 0 || (address.size() != 8 && address.size() != 32))
        return std::nullopt;
    std::array<quint8, 16> bytes{};
    for (qsizetype word = 0; word < address.size() / 8; ++word) {
        bool ok = false;
        const quint32 value = address.mid(word * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        std::memcpy(bytes.data() + word * 4, &value, 4);
    }
    bool ok = false;
    const quint16 port = text.mid(colon + 1).toUShort(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (address.size() == 8)
        return SocketEnd{QHostAddress(qFromBigEndian<quint32>(bytes.data())), port};
    return SocketEnd{QHostAddress(bytes.data()), port};
}

bool same(const SocketEnd& a, const SocketEnd& b) {
    return a.port == b.port && a.address.isEqual(b.address, QHostAddress::TolerantConversion);
}

// A table's line: "sl local_address rem_address st queues tr retrnsmt uid ...".
std::optional<uid_t> ownerIn(const QString& table, const SocketEnd& peer, const SocketEnd& local) {
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    file.readLine();
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 8)
            continue;
        const std::optional<SocketEnd> own = parseEnd(fields[1]);
        const std::optional<SocketEnd> far = parseEnd(fields[2]);
        bool ok = false;
        const uid_t uid = fields[7].toUInt(&ok);
        if (ok && own && far && same(*own, peer) && same(*far, local))
            return uid;
    }
    return std::nullopt;
}

} // namespace

std::optional<uid_t> ownerOfLocalPeer(const SocketEnd& peer, const SocketEnd& local) {
    if (const auto owner = ownerIn(QStringLiteral("/proc/net/tcp"), peer, local))
        return owner;
    return ownerIn(QStringLiteral("/proc/net/tcp6"), peer, local);
}

} // namespace corvane
