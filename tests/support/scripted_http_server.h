#pragma once

#include "support/printers.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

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
    enum class Behaviour { answer, closeMidAnswer, neverAnswer };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    Behaviour behaviour = Behaviour::answer;

    static CannedResponse json(int status, QByteArray body) { return {status, std::move(body)}; }
    static CannedResponse text(int status, QByteArray body) { return {status, std::move(body), "text/plain"}; }
    static CannedResponse closingMidAnswer() { return {200, "{\"partial\":", "application/json", Behaviour::closeMidAnswer}; }
    static CannedResponse silent() { return {0, {}, {}, Behaviour::neverAnswer}; }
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
    QList<RecordedRequest> requestsTo(const QString& path) const;

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    CannedResponse responseFor(const RecordedRequest& request);

    QTcpServer _server;
    QHash<QTcpSocket*, QByteArray> _buffers;
    QMap<QPair<QByteArray, QString>, QList<CannedResponse>> _script;
    QList<RecordedRequest> _requests;
};

} // namespace corvane::test
