#include "support/scripted_http_server.h"

#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace corvane::test {
namespace {

std::optional<RecordedRequest> parseRequest(const QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    RecordedRequest request{requestLine.value(0), QString::fromUtf8(requestLine.value(1)), {}, {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.header("content-length").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    return request;
}

QByteArray head(const CannedResponse& response, std::optional<qsizetype> contentLength) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    if (!response.contentEncoding.isEmpty())
        head += "Content-Encoding: " + response.contentEncoding + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (response.framing == CannedResponse::Framing::chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (response.framing == CannedResponse::Framing::contentLength && contentLength)
        head += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

QByteArray chunked(const QByteArray& data) {
    constexpr qsizetype chunkSize = 64 * 1024;
    QByteArray chunks;
    for (qsizetype from = 0; from < data.size(); from += chunkSize) {
        const QByteArray piece = data.mid(from, chunkSize);
        chunks += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return chunks;
}

// The body as the framing puts it on the wire, the last chunk included.
QByteArray framedBody(const CannedResponse& response) {
    if (response.framing == CannedResponse::Framing::chunked)
        return chunked(response.body) + "0\r\n\r\n";
    return response.body;
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer() {
    connect(&_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::accept);
    _server.listen(QHostAddress::LocalHost);
}

QUrl ScriptedHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()));
}

void ScriptedHttpServer::on(const QByteArray& method, const QString& path, CannedResponse response) {
    on(method, path, QList<CannedResponse>{std::move(response)});
}

void ScriptedHttpServer::on(const QByteArray& method, const QString& path, QList<CannedResponse> responses) {
    _script[{method, path}] = std::move(responses);
}

QList<RecordedRequest> ScriptedHttpServer::requestsTo(const QString& path) const {
    QList<RecordedRequest> matching;
    for (const auto& request : _requests)
        if (request.target == path)
            matching << request;
    return matching;
}

void ScriptedHttpServer::accept() {
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        _buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedHttpServer::readFrom(QTcpSocket* socket) {
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    if (const auto request = parseRequest(buffer)) {
        buffer.clear();
        _requests << *request;
        answer(socket, *request);
    }
}

void ScriptedHttpServer::answer(QTcpSocket* socket, const RecordedRequest& request) {
    const CannedResponse response = responseFor(request);
    if (response.heldBack) {
        _held.append({socket, response});
        return;
    }
    sendInTime(socket, response);
}

void ScriptedHttpServer::sendInTime(QTcpSocket* socket, const CannedResponse& response) {
    if (response.delay.count() > 0) {
        QTimer::singleShot(response.delay, socket, [socket, response] { send(socket, response); });
        return;
    }
    send(socket, response);
}

void ScriptedHttpServer::release(qsizetype index) {
    auto [socket, response] = _held.takeAt(index);
    response.heldBack = false;
    if (socket)
        sendInTime(socket, response);
}

void ScriptedHttpServer::send(QTcpSocket* socket, const CannedResponse& response) {
    switch (response.behaviour) {
    case CannedResponse::Behaviour::neverAnswer:
        return;
    case CannedResponse::Behaviour::hangUp:
        socket->abort();
        return;
    case CannedResponse::Behaviour::closeMidAnswer:
        socket->write(head(response, response.body.size() + 1000) + response.body);
        socket->flush();
        socket->abort();
        return;
    case CannedResponse::Behaviour::truncate:
        socket->write(head(response, response.body.size() + response.missingBytes) + response.body);
        socket->disconnectFromHost();
        return;
    case CannedResponse::Behaviour::answer:
        if (response.endless) {
            stream(socket, response);
            return;
        }
        if (response.dripInterval.count() > 0) {
            drip(socket, response);
            return;
        }
        socket->write(head(response, response.body.size()) + framedBody(response));
        socket->disconnectFromHost();
        return;
    }
}

void ScriptedHttpServer::stream(QTcpSocket* socket, const CannedResponse& response) {
    Q_ASSERT(!response.body.isEmpty());
    const QByteArray piece = response.framing == CannedResponse::Framing::chunked ? chunked(response.body) : response.body;
    socket->write(response.rawHead.value_or(head(response, std::nullopt)));
    // Only a little ahead of the peer: an answer that never ends cannot be buffered whole.
    const auto writeMore = [socket, piece] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
            socket->write(piece);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, writeMore);
    writeMore();
}

CannedResponse ScriptedHttpServer::responseFor(const RecordedRequest& request) {
    const QString path = request.target.section(QLatin1Char('?'), 0, 0);
    auto queued = _script.find({request.method, path});
    // An answer to HEAD has no body.
    if (queued == _script.end() || queued->isEmpty())
        return CannedResponse::text(404, request.method == "HEAD" ? QByteArray() : "no canned answer for " + request.method + ' ' + path.toUtf8());
    return queued->size() > 1 ? queued->takeFirst() : queued->front();
}

void ScriptedHttpServer::drip(QTcpSocket* socket, const CannedResponse& response) {
    socket->write(head(response, response.body.size()));
    auto* timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body = response.body, sent = qsizetype(0)]() mutable {
        if (sent == body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid(sent++, 1));
    });
    timer->start(response.dripInterval);
}

} // namespace corvane::test
