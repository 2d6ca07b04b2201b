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
    enum class Behaviour { answer, closeMidAnswer, neverAnswer, holdUntilReleased };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    Behaviour behaviour = Behaviour::answer;
    std::chrono::milliseconds delay{0};

    static CannedResponse json(int status, QByteArray body) { return {status, std::move(body)}; }
    static CannedResponse text(int status, QByteArray body) { return {status, std::move(body), "text/plain"}; }
    static CannedResponse closingMidAnswer() { return {200, "{\"partial\":", "application/json", Behaviour::closeMidAnswer}; }
    static CannedResponse silent() { return {0, {}, {}, Behaviour::neverAnswer}; }

    // This answer, sent only after the delay.
    CannedResponse after(std::chrono::milliseconds wait) const {
        CannedResponse later = *this;
        later.delay = wait;
        return later;
    }
    // This answer, sent only when the test releases it, so that answers can arrive out of order.
    CannedResponse held() const {
        CannedResponse kept = *this;
        kept.behaviour = Behaviour::holdUntilReleased;
        return kept;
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
    // Sends the held answer to the index-th held request (0: the oldest still held).
    void release(qsizetype index = 0);
    QList<RecordedRequest> requestsTo(const QString& path) const;

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    static void send(QTcpSocket* socket, const CannedResponse& response);
    CannedResponse responseFor(const RecordedRequest& request);

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _buffers;
    QMap<QPair<QByteArray, QString>, QList<CannedResponse>> _script;
    QList<RecordedRequest> _requests;
    QList<QPair<QPointer<QTcpSocket>, CannedResponse>> _held;
};

} // namespace corvane::test
