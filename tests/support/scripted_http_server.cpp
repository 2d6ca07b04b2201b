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

QByteArray head(const CannedResponse& response, qsizetype contentLength) {
    return "HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\n" +
           "Content-Type: " + response.contentType + "\r\n" +
           "Content-Length: " + QByteArray::number(contentLength) + "\r\n" +
           "Connection: close\r\n\r\n";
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
    if (response.behaviour == CannedResponse::Behaviour::holdUntilReleased) {
        _held.append({socket, response});
        return;
    }
    if (response.delay.count() > 0) {
        QTimer::singleShot(response.delay, socket, [socket, response] { send(socket, response); });
        return;
    }
    send(socket, response);
}

void ScriptedHttpServer::release(qsizetype index) {
    auto [socket, response] = _held.takeAt(index);
    response.behaviour = CannedResponse::Behaviour::answer;
    if (socket)
        send(socket, response);
}

void ScriptedHttpServer::send(QTcpSocket* socket, const CannedResponse& response) {
    switch (response.behaviour) {
    case CannedResponse::Behaviour::neverAnswer:
    case CannedResponse::Behaviour::holdUntilReleased:
        return;
    case CannedResponse::Behaviour::closeMidAnswer:
        socket->write(head(response, response.body.size() + 1000) + response.body);
        socket->flush();
        socket->abort();
        return;
    case CannedResponse::Behaviour::answer:
        socket->write(head(response, response.body.size()) + response.body);
        socket->disconnectFromHost();
        return;
    }
}

CannedResponse ScriptedHttpServer::responseFor(const RecordedRequest& request) {
    const QString path = request.target.section(QLatin1Char('?'), 0, 0);
    auto queued = _script.find({request.method, path});
    if (queued == _script.end() || queued->isEmpty())
        return CannedResponse::text(404, "no canned answer for " + request.method + ' ' + path.toUtf8());
    return queued->size() > 1 ? queued->takeFirst() : queued->front();
}

} // namespace corvane::test
