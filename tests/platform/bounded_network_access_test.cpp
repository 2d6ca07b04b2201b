/*
 * Drives the HTTP client against test servers and hands its answer-head parser raw lines. A
 * request is started with get(), and finished() waits for its reply, so what the server recorded
 * is compared after the exchange has ended. The server objects keep that record: how many
 * connections were opened, which bytes arrived or which headers were sent. The parser tests need
 * no network: they feed one line at a time to take() and look at the step it returns and the
 * status it keeps.
 */
#include "platform/net/answer_head.h"
#include "platform/net/bounded_network_access.h"
#include "support/scripted_http_server.h"
#include "support/tls_server.h"
#include "support/wait.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSslSocket>
#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Answers every request of a connection in turn and keeps the connection open, as servers do.
class KeepAliveServer {
public:
    // Collects the bytes of each socket in its own buffer and answers whenever a blank line ends a
    // request head. Requests with a body are not handled: the body's bytes would be taken for the
    // start of the next head.
    KeepAliveServer() {
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                // Counts accepted sockets, not requests: two requests sent over one connection add
                // one.
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    QByteArray& in = _pending[socket];
                    in += socket->readAll();
                    // One read may bring half a head or several heads. A head without its blank
                    // line stays in the buffer for the next read, while two complete heads get two
                    // answers. The step removes end + 4 bytes, the head and its four-byte
                    // terminator, so the next search starts at the following request.
                    for (qsizetype end; (end = in.indexOf("\r\n\r\n")) >= 0; in.remove(0, end + 4))
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
                });
            }
        });
        // No port is given, so the system picks a free one; url() asks the server for it and is of
        // use only after this call.
        _server.listen(QHostAddress::LocalHost);
    }
    QUrl url(const char* path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(QLatin1String(path))); }

    int connections = 0;

private:
    QTcpServer _server;
    // Keyed by socket, so that partial heads arriving on different connections never mix.
    QHash<QTcpSocket*, QByteArray> _pending;
};

// Waits until the reply is finished, whether with success or an error, and hands the same pointer
// back. A timeout is recorded as a failure but does not stop the test. The callers wrap the result
// in a unique_ptr, which then deletes the reply.
QNetworkReply* finished(QNetworkReply* reply) {
    EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    return reply;
}

} // namespace

// The peer's certificate is checked against the certificates the request trusts: trusted, the answer is read;
// unknown, nothing of the request is sent.
TEST(BoundedNetworkAccess, SpeaksTlsAndSendsNothingToAnUntrustedPeer) {
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    TlsServer server;
    ASSERT_FALSE(server.certificate.isNull());
    BoundedNetworkAccess network;

    QNetworkRequest trusting(server.url());
    // Trust is given to this one request through an attribute, not to the manager, which is why
    // the later request from the same manager does not inherit it.
    trusting.setAttribute(BoundedNetworkAccess::trustedCertificatesAttribute, server.certificate.toPem());
    std::unique_ptr<QNetworkReply> answered(finished(network.get(trusting)));
    EXPECT_EQ(answered->error(), QNetworkReply::NoError) << answered->errorString().toStdString();
    EXPECT_EQ(answered->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(answered->readAll(), QByteArray("{\"id\":\"u1\"}"));
    EXPECT_TRUE(server.received.startsWith("GET /user/profile HTTP/1.1\r\n"));

    // Empties the record of the first exchange; otherwise its GET line would make the check for an
    // empty record below fail.
    server.received.clear();
    // Same server and same manager, but no certificate attribute, so the peer counts as unknown
    // and the handshake has to fail before the header with the token is written.
    QNetworkRequest withToken(server.url());
    withToken.setRawHeader("Authorization", "Bearer secret");
    std::unique_ptr<QNetworkReply> refused(finished(network.get(withToken)));
    EXPECT_EQ(refused->error(), QNetworkReply::SslHandshakeFailedError);
    // An invalid attribute shows that no status line was read, not merely that the status was an
    // error.
    EXPECT_FALSE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    EXPECT_TRUE(server.received.isEmpty()) << "the token went to an untrusted peer";
}

// Requests to one origin share a connection, whichever of the process's network managers sends them.
TEST(BoundedNetworkAccess, RequestsToAnOriginReuseItsConnection) {
    KeepAliveServer server;
    BoundedNetworkAccess auth;
    BoundedNetworkAccess user;
    // The second pass shows that another manager reuses the connection, the third that the first
    // manager still finds it after the other has used it.
    for (BoundedNetworkAccess* network : {&auth, &user, &auth}) {
        std::unique_ptr<QNetworkReply> reply(finished(network->get(QNetworkRequest(server.url("/user/profile")))));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        EXPECT_EQ(reply->readAll(), QByteArray("{}"));
    }
    EXPECT_EQ(server.connections, 1);
}

// Each request says who asks: the program, its version and the system it runs on.
TEST(BoundedNetworkAccess, EveryRequestNamesTheProgramAsItsUserAgent) {
    ScriptedHttpServer server;
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse::text(200, "feed"));
    BoundedNetworkAccess network;
    std::unique_ptr<QNetworkReply> reply(finished(network.get(QNetworkRequest(server.baseUrl().resolved(QUrl(QStringLiteral("/appcast.xml")))))));
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray agent = server.requests()[0].header("user-agent");
    // The fixed pieces "Corvane/", " (" and ")" take 11 characters, so a size above 20 leaves at
    // least 10 for the version and the text in brackets. Empty brackets after a short version
    // would fail.
    EXPECT_TRUE(agent.startsWith("Corvane/" CORVANE_VERSION " (") && agent.endsWith(')') && agent.size() > 20) << agent.toStdString();
    EXPECT_FALSE(server.requests()[0].hasHeader("accept")) << "nothing the request did not ask for";
}

// A redirect the request lets the reply follow keeps the credentials at their origin: the next
// address, on another port, is asked without them.
TEST(BoundedNetworkAccess, AFollowedRedirectToAnotherOriginCarriesNoCredentials) {
    ScriptedHttpServer elsewhere;
    elsewhere.on("GET", QStringLiteral("/landing"), CannedResponse::json(200, "{}"));
    ScriptedHttpServer origin;
    // The two servers listen on ports of their own, and a different port is enough to make a
    // different origin.
    origin.on("GET", QStringLiteral("/start"), CannedResponse::redirect(302, elsewhere.baseUrl().resolved(QUrl(QStringLiteral("/landing")))));
    BoundedNetworkAccess network;
    QNetworkRequest request(origin.baseUrl().resolved(QUrl(QStringLiteral("/start"))));
    // This policy follows redirects that do not step down from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer secret");
    std::unique_ptr<QNetworkReply> reply(finished(network.get(request)));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    ASSERT_EQ(origin.requests().size(), 1);
    // The first origin must have received the token; without this check a client that drops the
    // header everywhere would pass too.
    EXPECT_EQ(origin.requests()[0].header("authorization"), QByteArray("Bearer secret"));
    ASSERT_EQ(elsewhere.requests().size(), 1);
    EXPECT_FALSE(elsewhere.requests()[0].hasHeader("authorization"));
}

// A head as the transport hands it over, line by line: what it reads, and where it stops reading.
TEST(AnswerHeads, ReadTheFinalAnswerAndRefuseWhatIsUnboundedOrMalformed) {
    // Each of these passes one limit: the first has one header line more than allowed, the second
    // a single value that fills the whole size limit before its name and the status line are
    // counted.
    const QByteArray manyLines = QByteArray("HTTP/1.1 200 OK\r\n") + QByteArray("X-A: b\r\n").repeated(AnswerHead::maxHeaderLines + 1);
    const QByteArray longLine = "HTTP/1.1 200 OK\r\nX-A: " + QByteArray(AnswerHead::maxHeadBytes, 'a') + "\r\n";
    const struct {
        const char* name;
        QByteArray lines;
        // The step returned for the last line fed in, and the status known by then. A refusal of
        // the status line itself leaves 0, while a refusal further down keeps the status already
        // read.
        AnswerHead::Step last;
        int status;
    } cases[] = {
        {"an answer", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Bearer\r\n\r\n", AnswerHead::Step::complete, 401},
        {"HTTP/2, without a reason", "HTTP/2 200\r\ncontent-type: application/json\r\n\r\n", AnswerHead::Step::complete, 200},
        {"after interim answers", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n",
         AnswerHead::Step::complete, 204},
        {"a proxy's request for a login, then the answer",
         "HTTP/1.1 407 Proxy Authentication Required\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", AnswerHead::Step::complete, 200},
        {"trailers after the body", "HTTP/1.1 200 OK\r\n\r\nX-Checksum: 1\r\n", AnswerHead::Step::goOn, 200},
        {"too many interim answers", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(AnswerHead::maxInterimAnswers + 1),
         AnswerHead::Step::refused, 100},
        {"a switch of protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", AnswerHead::Step::refused, 101},
        {"too many header lines", manyLines, AnswerHead::Step::refused, 200},
        {"a head past its size", longLine, AnswerHead::Step::refused, 200},
        {"a status of two digits", "HTTP/1.1 20 OK\r\n", AnswerHead::Step::refused, 0},
        {"a header line without a name", "HTTP/1.1 200 OK\r\n: value\r\n", AnswerHead::Step::refused, 200},
        {"a folded header line", "HTTP/1.1 200 OK\r\nX-A: b\r\n c\r\n", AnswerHead::Step::refused, 200},
        {"a header before any status", "Content-Length: 2\r\n", AnswerHead::Step::refused, 0},
    };
    for (const auto& c : cases) {
        AnswerHead head;
        AnswerHead::Step last = AnswerHead::Step::goOn;
        // Splitting drops the newline, so it is put back before the line is handed over. The empty
        // piece after the last newline is skipped, but the blank line that ends a head is still
        // "\r" here and gets through.
        for (const QByteArray& line : c.lines.split('\n'))
            if (!line.isEmpty())
                last = head.take(line + '\n');
        EXPECT_EQ(last, c.last) << c.name << ": " << head.refusal().toStdString();
        EXPECT_EQ(head.status(), c.status) << c.name;
        // Feeds one more good status line after each case: a refused head must refuse it as well,
        // and a head that was not refused must accept it.
        EXPECT_EQ(head.take("HTTP/1.1 200 OK\r\n") == AnswerHead::Step::refused, c.last == AnswerHead::Step::refused)
            << c.name << ": a refusal is final";
    }
    // Header names match whatever their case, and a repeated header is joined in order of arrival:
    // "no-store" and "private" become "no-store, private".
    AnswerHead joined;
    for (const char* line : {"HTTP/1.1 200 OK\r\n", "Cache-Control: no-store\r\n", "cache-control: private\r\n", "\r\n"})
        joined.take(line);
    EXPECT_EQ(joined.header("CACHE-CONTROL"), QByteArray("no-store, private"));
}

// Whatever error status a service sends, its answer counts as one that arrived.
TEST(AnswerHeads, AnErrorStatusIsNamedAsAnAnswerThatArrived) {
    for (int status = 400; status < 600; ++status) {
        const QNetworkReply::NetworkError error = networkErrorOfStatus(status);
        // Qt numbers connection and proxy errors below 200 and errors about content, protocol or
        // server above it, so the bound tells an answer that arrived from one that never came.
        EXPECT_GE(int(error), 200) << status;
        EXPECT_NE(error, QNetworkReply::ProtocolFailure) << status;
    }
    EXPECT_EQ(networkErrorOfStatus(401), QNetworkReply::AuthenticationRequiredError);
    EXPECT_EQ(networkErrorOfStatus(503), QNetworkReply::ServiceUnavailableError);
}
