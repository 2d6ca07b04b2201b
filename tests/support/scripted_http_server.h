#pragma once

#include "support/printers.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <chrono>
#include <optional>

class QTcpSocket;

namespace corvane::test {

struct RecordedRequest {
    QByteArray method;
    QString target;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray& name) const { return headers.contains(name.toLower()); }
};

struct CannedResponse {
    // closeMidAnswer resets the connection after part of the body; truncate closes it in good order
    // after a body shorter than the Content-Length it announced.
    // hangUp ends the connection without a byte of answer, as a service going down does.
    enum class Behaviour { answer, closeMidAnswer, truncate, neverAnswer, hangUp };
    // How the end of the body is told: by Content-Length, by the last chunk, or by closing the connection.
    enum class Framing { contentLength, chunked, untilClose };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    Behaviour behaviour = Behaviour::answer;
    std::chrono::milliseconds delay{0};
    Framing framing = Framing::contentLength;
    // Sent as Content-Encoding; the body is then already encoded.
    QByteArray contentEncoding{};
    // The body is sent again and again for as long as the peer reads (chunked or until close only).
    bool endless = false;
    bool heldBack = false;
    // How far short of the announced Content-Length a truncated body stops.
    qsizetype missingBytes = 0;
    // Further header lines, such as Location.
    QList<QPair<QByteArray, QByteArray>> headers{};
    // When set, the body goes out one byte at a time at this interval.
    std::chrono::milliseconds dripInterval{0};
    // When set, sent in place of the head this answer would have, as it stands.
    std::optional<QByteArray> rawHead{};

    static CannedResponse json(int status, QByteArray body) { return {status, std::move(body)}; }
    static CannedResponse text(int status, QByteArray body) { return {status, std::move(body), "text/plain"}; }
    static CannedResponse closingMidAnswer() { return {200, "{\"partial\":", "application/json", Behaviour::closeMidAnswer}; }
    static CannedResponse silent() { return {0, {}, {}, Behaviour::neverAnswer}; }
    static CannedResponse hangingUp() { return {0, {}, {}, Behaviour::hangUp}; }
    // The bytes of head, then those of flood again and again for as long as the peer reads: a head
    // line, a chunk size or interim answers that never end.
    static CannedResponse flood(QByteArray head, QByteArray flood) {
        CannedResponse flooding{200, std::move(flood)};
        flooding.rawHead = std::move(head);
        flooding.framing = Framing::untilClose;
        flooding.endless = true;
        return flooding;
    }
    static CannedResponse redirect(int status, const QUrl& target) {
        CannedResponse redirecting = text(status, "moved");
        redirecting.headers.append({"Location", target.toEncoded()});
        return redirecting;
    }
    // A proxy's request for a Basic login.
    static CannedResponse proxyLoginWanted() {
        CannedResponse asking = text(407, "who are you");
        asking.headers.append({QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"clinic\"")});
        return asking;
    }

    // This answer, sent only after the delay.
    CannedResponse after(std::chrono::milliseconds wait) const {
        CannedResponse later = *this;
        later.delay = wait;
        return later;
    }
    // This answer, sent only when the test releases it (and its delay has passed), so that answers can
    // arrive out of order.
    CannedResponse held() const {
        CannedResponse kept = *this;
        kept.heldBack = true;
        return kept;
    }
    // This answer with its length told otherwise than by Content-Length.
    CannedResponse framed(Framing how) const {
        CannedResponse reframed = *this;
        reframed.framing = how;
        return reframed;
    }
    // This answer announcing a Content-Length that many bytes beyond its body, closed in good order after it.
    CannedResponse truncated(qsizetype missing = 1000) const {
        CannedResponse cut = *this;
        cut.behaviour = Behaviour::truncate;
        cut.missingBytes = missing;
        return cut;
    }
    // This answer's body, one byte at each interval: every byte is progress, yet it takes long.
    CannedResponse dripping(std::chrono::milliseconds every) const {
        CannedResponse slow = *this;
        slow.dripInterval = every;
        return slow;
    }
    // This answer's body, repeated for as long as the peer reads.
    CannedResponse repeatedEndlessly() const {
        CannedResponse endlessly = *this;
        endlessly.endless = true;
        if (endlessly.framing == Framing::contentLength)
            endlessly.framing = Framing::chunked;
        return endlessly;
    }
};

// A real HTTP/1.1 server on 127.0.0.1 that records every request and plays canned answers.
// Each method and path has a script of answers played in order; the last one repeats.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    ScriptedHttpServer();

    QUrl baseUrl() const;
    quint16 port() const { return _server.serverPort(); }

    // Replaces the script of method and path by one answer, or by answers played in order.
    void on(const QByteArray& method, const QString& path, CannedResponse response);
    void on(const QByteArray& method, const QString& path, QList<CannedResponse> responses);
    const QList<RecordedRequest>& requests() const { return _requests; }
    // Held answers in the order their requests came.
    qsizetype heldCount() const { return _held.size(); }
    // Sends the held answer to the index-th held request (0: the oldest still held), after its delay.
    void release(qsizetype index = 0);
    QList<RecordedRequest> requestsTo(const QString& path) const;
    // Connections the peer has not closed yet, as far as this server has noticed.
    qsizetype openConnections() const { return _buffers.size(); }

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    static void sendInTime(QTcpSocket* socket, const CannedResponse& response);
    static void send(QTcpSocket* socket, const CannedResponse& response);
    static void stream(QTcpSocket* socket, const CannedResponse& response);
    static void drip(QTcpSocket* socket, const CannedResponse& response);
    CannedResponse responseFor(const RecordedRequest& request);

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _buffers;
    QMap<QPair<QByteArray, QString>, QList<CannedResponse>> _script;
    QList<RecordedRequest> _requests;
    QList<QPair<QPointer<QTcpSocket>, CannedResponse>> _held;
};

} // namespace corvane::test
