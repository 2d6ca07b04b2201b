#include "platform/bounded_http.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <zlib.h>

namespace corvane {
namespace {

// Far above what a service answers, far below what would cost memory or time.
constexpr qsizetype maxLineBytes = 8 * 1024;
constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr int maxHeaderLines = 128;
constexpr int maxInterimAnswers = 8;
constexpr qsizetype maxChunkSizeLine = 1024;
constexpr qsizetype unpackStep = 64 * 1024;

// The answer cannot be read on: the reply fails with this error.
struct BrokenAnswer {
    QNetworkReply::NetworkError code;
    QString message;
};

BrokenAnswer protocolFailure(const QString& message) { return {QNetworkReply::ProtocolFailure, message}; }

// A listener deleted the reply while it was told something: nothing of it may be touched any more.
struct ReplyGone {};

// Unpacks a gzip or zlib stream in steps of bounded size, so that whoever takes the steps can stop a
// stream that unpacks without measure.
class Unpacker {
public:
    Unpacker() { _ready = inflateInit2(&_stream, 15 + 32) == Z_OK; }
    ~Unpacker() { inflateEnd(&_stream); }
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;

    // Hands each step to take, which answers whether to go on.
    template <typename Take>
    void unpack(const QByteArray& packed, Take&& take) {
        _given += packed.size();
        if (!_ready)
            throw BrokenAnswer{QNetworkReply::UnknownContentError, QStringLiteral("Decompression failed: cannot start")};
        if (_ended)
            return;
        _stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
        _stream.avail_in = static_cast<uInt>(packed.size());
        QByteArray step(unpackStep, Qt::Uninitialized);
        for (;;) {
            _stream.next_out = reinterpret_cast<Bytef*>(step.data());
            _stream.avail_out = static_cast<uInt>(step.size());
            const int result = inflate(&_stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                throw BrokenAnswer{QNetworkReply::UnknownContentError,
                                   QStringLiteral("Decompression failed: ") + QString::fromLatin1(_stream.msg ? _stream.msg : "broken stream")};
            const qsizetype produced = step.size() - _stream.avail_out;
            if (produced > 0 && !take(QByteArray(step.constData(), produced)))
                return;
            _ended = result == Z_STREAM_END;
            if (_ended || (_stream.avail_in == 0 && _stream.avail_out > 0))
                return;
        }
    }

    // Whether all that was given is a whole stream.
    bool whole() const { return _ended || _given == 0; }

private:
    z_stream _stream{};
    bool _ready = false;
    bool _ended = false;
    qint64 _given = 0;
};

// As Qt's own replies name an error status.
QNetworkReply::NetworkError errorOfStatus(int status) {
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

QNetworkReply::NetworkError errorOfSocket(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// Scheme, host and port: what a redirect may leave, and credentials with it.
QUrl originOf(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QByteArray methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest& request) {
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    default:
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    }
}

// One request on a connection of its own, its answer read as it arrives.
class BoundedHttpReply : public QNetworkReply {
public:
    BoundedHttpReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QByteArray method,
                     QByteArray body, QObject* parent)
        : QNetworkReply(parent), _method(std::move(method)), _requestBody(std::move(body)) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        _idle.setSingleShot(true);
        if (request.transferTimeout() > 0) {
            _idle.setInterval(request.transferTimeout());
            connect(&_idle, &QTimer::timeout, this, [this] { entered([this] { fail(OperationCanceledError, QStringLiteral("Operation canceled")); }); });
            _idle.start();
        }
        connect(this, &QNetworkReply::redirectAllowed, this, [this] { entered([this] { followRedirect(); }); });
        // From the event loop, as Qt's replies start: whoever sent it connects to it first.
        QMetaObject::invokeMethod(this, [this] { entered([this] { connectToPeer(); }); }, Qt::QueuedConnection);
    }

    ~BoundedHttpReply() override {
        *_gone = true;
        closeConnection();
    }

    void abort() override {
        entered([this] { fail(OperationCanceledError, QStringLiteral("Operation canceled")); });
    }

    void close() override {
        const std::shared_ptr<bool> gone = _gone;
        abort();
        if (!*gone)
            QNetworkReply::close();
    }

    qint64 bytesAvailable() const override { return _body.size() - _readFrom + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, _body.size() - _readFrom);
        if (count == 0)
            return _ended ? -1 : 0;
        std::memcpy(data, _body.constData() + _readFrom, count);
        _readFrom += count;
        if (_readFrom == _body.size()) {
            _body.clear();
            _readFrom = 0;
        }
        return count;
    }

private:
    enum class Stage { statusLine, head, body, chunkSize, chunkData, chunkEnd, trailers, done };
    enum class Framing { length, chunked, untilClose };

    // Every way in, from the event loop or a caller: a broken answer fails the reply, and once a
    // listener has deleted the reply nothing more is done.
    template <typename Work>
    void entered(Work&& work) {
        try {
            try {
                work();
            } catch (const BrokenAnswer& broken) {
                fail(broken.code, broken.message);
            }
        } catch (const ReplyGone&) {
        }
    }

    // Listeners run inside: one may delete the reply, which then leaves by ReplyGone.
    template <typename Emit>
    void tell(Emit&& emitSignal) {
        const std::shared_ptr<bool> gone = _gone;
        emitSignal();
        if (*gone)
            throw ReplyGone{};
    }

    void connectToPeer() {
        if (_ended)
            return;
        const QUrl target = url();
        const bool secure = target.scheme() == u"https";
        const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(target)).value(0);
        const bool httpProxy = proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy;
        // A plain request goes to an HTTP proxy whole; any other through a tunnel, or directly.
        const bool viaHttpProxy = !secure && httpProxy;
        const bool tunnelled = proxy.type() == QNetworkProxy::Socks5Proxy || (secure && proxy.type() == QNetworkProxy::HttpProxy);
        _socket.reset(secure ? new QSslSocket : new QTcpSocket);
        _socket->setProxy(tunnelled ? proxy : QNetworkProxy(QNetworkProxy::NoProxy));
        connect(_socket.get(), &QAbstractSocket::readyRead, this, [this] { entered([this] { received(); }); });
        connect(_socket.get(), &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) { entered([this, error] { socketFailed(error); }); });
        connect(_socket.get(), &QAbstractSocket::disconnected, this, [this] { entered([this] { connectionEnded(); }); });
        const QByteArray sending = requestBytes(viaHttpProxy);
        const auto send = [this, sending] {
            if (_socket)
                _socket->write(sending);
        };
        const QString host = viaHttpProxy ? proxy.hostName() : target.host();
        const quint16 port = viaHttpProxy ? proxy.port() : static_cast<quint16>(target.port(secure ? 443 : 80));
        if (auto* tls = qobject_cast<QSslSocket*>(_socket.get())) {
            tls->setSslConfiguration(request().sslConfiguration());
            connect(tls, &QSslSocket::encrypted, this, send);
            tls->connectToHostEncrypted(host, port);
            return;
        }
        connect(_socket.get(), &QAbstractSocket::connected, this, send);
        _socket->connectToHost(host, port);
    }

    QByteArray requestBytes(bool absoluteTarget) const {
        const QUrl target = url();
        QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
        if (path.isEmpty())
            path = "/";
        if (target.hasQuery())
            path += '?' + target.query(QUrl::FullyEncoded).toLatin1();
        const QByteArray requestTarget =
            absoluteTarget ? target.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded() : path;
        QByteArray bytes = _method + ' ' + requestTarget + " HTTP/1.1\r\nHost: " +
                           target.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
        for (const QByteArray& name : request().rawHeaderList())
            if (!_crossedOrigin || name.compare("Authorization", Qt::CaseInsensitive) != 0)
                bytes += name + ": " + request().rawHeader(name) + "\r\n";
        if (!_requestBody.isEmpty() || _method == "POST" || _method == "PUT" || _method == "PATCH")
            bytes += "Content-Length: " + QByteArray::number(_requestBody.size()) + "\r\n";
        if (!request().hasRawHeader("Accept-Encoding"))
            bytes += "Accept-Encoding: gzip, deflate\r\n";
        return bytes + "Connection: close\r\n\r\n" + _requestBody;
    }

    void received() {
        if (_ended || !_socket)
            return;
        _in += _socket->readAll();
        if (_idle.interval() > 0)
            _idle.start();
        while (!_ended && step()) {
        }
        _in.remove(0, _from);
        _from = 0;
    }

    // Reads what one stage needs; false when that is not all here yet.
    bool step() {
        switch (_stage) {
        case Stage::statusLine:
            return readLine(maxLineBytes, "status line", [this](const QByteArray& line) { readStatusLine(line); });
        case Stage::head:
        case Stage::trailers:
            return readLine(maxLineBytes, "header line", [this](const QByteArray& line) { readHeadLine(line); });
        case Stage::body:
        case Stage::chunkData:
            return readBody();
        case Stage::chunkSize:
            return readLine(maxChunkSizeLine, "chunk size line", [this](const QByteArray& line) { readChunkSize(line); });
        case Stage::chunkEnd:
            return readLine(0, "chunk end", [this](const QByteArray& line) {
                if (!line.isEmpty())
                    throw protocolFailure(QStringLiteral("A chunk does not end where its size says"));
                _stage = Stage::chunkSize;
            });
        case Stage::done:
            return false;
        }
        return false;
    }

    template <typename Read>
    bool readLine(qsizetype limit, const char* what, Read&& read) {
        const char* begin = _in.constData() + _from;
        const qsizetype waiting = _in.size() - _from;
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', std::min(waiting, limit + 2)));
        if (!newline) {
            if (waiting > limit + 1)
                throw protocolFailure(QStringLiteral("The %1 is longer than %2 bytes").arg(QLatin1String(what)).arg(limit));
            return false;
        }
        QByteArray line(begin, newline - begin);
        _from += line.size() + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        read(line);
        return true;
    }

    void readStatusLine(const QByteArray& line) {
        const auto digit = [&](qsizetype at) { return line.size() > at && line[at] >= '0' && line[at] <= '9'; };
        if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || !digit(9) || !digit(10) || !digit(11) ||
            (line.size() > 12 && line[12] != ' '))
            throw protocolFailure(QStringLiteral("The answer has no valid status line"));
        _status = line.mid(9, 3).toInt();
        _reason = line.mid(13);
        _headers.clear();
        _headBytes = line.size();
        _headerLines = 0;
        _stage = Stage::head;
    }

    void readHeadLine(const QByteArray& line) {
        _headBytes += line.size() + 2;
        if (_headBytes > maxHeadBytes || ++_headerLines > maxHeaderLines)
            throw protocolFailure(QStringLiteral("The answer's head is larger than %1 bytes or %2 lines").arg(maxHeadBytes).arg(maxHeaderLines));
        if (line.isEmpty()) {
            _stage == Stage::head ? headEnded() : bodyEnded();
            return;
        }
        if (_stage == Stage::trailers)
            return;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t')
            throw protocolFailure(QStringLiteral("The answer has a malformed header line"));
        _headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    QByteArray header(const QByteArray& name) const {
        QByteArray value;
        for (const auto& [key, text] : _headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                value = value.isEmpty() ? text : value + ", " + text;
        return value;
    }

    void headEnded() {
        if (_status < 200) {
            if (_status == 101 || ++_interim > maxInterimAnswers)
                throw protocolFailure(QStringLiteral("The answer switches protocols or sends more than %1 interim answers").arg(maxInterimAnswers));
            _stage = Stage::statusLine;
            return;
        }
        const QByteArray encoding = header("Content-Encoding").trimmed().toLower();
        if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
            _unpacker = std::make_unique<Unpacker>();
        publishHead();
        if (_ended || redirects())
            return;
        if (_method == "HEAD" || _status == 204 || _status == 304) {
            bodyEnded();
            return;
        }
        chooseFraming();
    }

    // A redirect the request's policy lets this reply follow: asked of the sender when the policy says
    // so, never followed to a less safe scheme otherwise, and at most as often as the request allows.
    bool redirects() {
        const auto policy = request().attribute(QNetworkRequest::RedirectPolicyAttribute,
                                                QNetworkRequest::NoLessSafeRedirectPolicy).toInt();
        const QByteArray location = header("Location");
        const bool redirect = _status == 301 || _status == 302 || _status == 303 || _status == 307 || _status == 308;
        if (!redirect || location.isEmpty() || policy == QNetworkRequest::ManualRedirectPolicy)
            return false;
        _redirectTarget = url().resolved(QUrl::fromEncoded(location));
        closeConnection();
        if (++_redirects > request().maximumRedirectsAllowed()) {
            fail(TooManyRedirectsError, QStringLiteral("Too many redirects"));
            return true;
        }
        if (policy == QNetworkRequest::UserVerifiedRedirectPolicy) {
            tell([this] { Q_EMIT redirected(_redirectTarget); });
            return true;
        }
        const bool lessSafe = url().scheme() == u"https" && _redirectTarget.scheme() != u"https";
        if (lessSafe || (policy == QNetworkRequest::SameOriginRedirectPolicy && originOf(_redirectTarget) != originOf(url()))) {
            fail(InsecureRedirectError, QStringLiteral("Insecure redirect"));
            return true;
        }
        tell([this] { Q_EMIT redirected(_redirectTarget); });
        followRedirect();
        return true;
    }

    void followRedirect() {
        if (_ended || _redirectTarget.isEmpty())
            return;
        _crossedOrigin = _crossedOrigin || originOf(_redirectTarget) != originOf(url());
        if (_status == 303 || ((_status == 301 || _status == 302) && _method == "POST")) {
            _method = "GET";
            _requestBody.clear();
        }
        setUrl(std::exchange(_redirectTarget, QUrl()));
        _in.clear();
        _from = 0;
        _interim = 0;
        _unpacker.reset();
        _stage = Stage::statusLine;
        if (_idle.interval() > 0)
            _idle.start();
        connectToPeer();
    }

    void publishHead() {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, _status);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(_reason));
        for (const auto& [name, value] : _headers) {
            // The length told is the packed one: what counts is what it unpacks to.
            if (_unpacker && name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                continue;
            setRawHeader(name, header(name));
        }
        tell([this] { Q_EMIT metaDataChanged(); });
    }

    void chooseFraming() {
        const QByteArray transfer = header("Transfer-Encoding").trimmed().toLower();
        const QByteArray length = header("Content-Length").trimmed();
        if (transfer.endsWith("chunked")) {
            _framing = Framing::chunked;
            _stage = Stage::chunkSize;
        } else if (!transfer.isEmpty() || length.isEmpty()) {
            _framing = Framing::untilClose;
            _stage = Stage::body;
        } else {
            bool valid = false;
            _remaining = length.toLongLong(&valid);
            if (!valid || _remaining < 0 || !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
                throw protocolFailure(QStringLiteral("The answer has an invalid Content-Length"));
            _framing = Framing::length;
            _stage = Stage::body;
            if (_remaining == 0)
                bodyEnded();
        }
    }

    void readChunkSize(const QByteArray& line) {
        const qsizetype extension = line.indexOf(';');
        const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
        const bool hex = !size.isEmpty() && size.size() <= 15 &&
                         std::all_of(size.begin(), size.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!hex)
            throw protocolFailure(QStringLiteral("The answer has an invalid chunk size"));
        _remaining = size.toLongLong(nullptr, 16);
        if (_remaining > 0) {
            _stage = Stage::chunkData;
            return;
        }
        _headBytes = 0;
        _headerLines = 0;
        _stage = Stage::trailers;
    }

    bool readBody() {
        qint64 count = _in.size() - _from;
        if (_framing != Framing::untilClose)
            count = std::min(count, _remaining);
        if (count == 0)
            return false;
        const QByteArray piece = _in.mid(_from, count);
        _from += count;
        _remaining -= count;
        deliver(piece);
        if (!_ended && _framing != Framing::untilClose && _remaining == 0) {
            if (_stage == Stage::chunkData)
                _stage = Stage::chunkEnd;
            else
                bodyEnded();
        }
        return !_ended;
    }

    void deliver(const QByteArray& piece) {
        if (!_unpacker) {
            take(piece);
            return;
        }
        _unpacker->unpack(piece, [this](const QByteArray& unpacked) {
            take(unpacked);
            return !_ended;
        });
    }

    void take(const QByteArray& bytes) {
        _body += bytes;
        _taken += bytes.size();
        tell([this] { Q_EMIT readyRead(); });
        if (!_ended)
            tell([this] { Q_EMIT downloadProgress(_taken, -1); });
    }

    void bodyEnded() {
        if (_unpacker && !_unpacker->whole())
            throw BrokenAnswer{UnknownContentError, QStringLiteral("Decompression failed: the stream breaks off")};
        _stage = Stage::done;
        if (_status >= 400) {
            fail(errorOfStatus(_status),
                 QStringLiteral("Error transferring %1 - server replied: %2").arg(url().toString(), QString::fromLatin1(_reason)));
            return;
        }
        succeed();
    }

    void connectionEnded() {
        if (_ended)
            return;
        if (_socket && _socket->bytesAvailable() > 0)
            received();
        if (_ended)
            return;
        if (_stage == Stage::body && _framing == Framing::untilClose) {
            bodyEnded();
            return;
        }
        fail(RemoteHostClosedError, QStringLiteral("Connection closed"));
    }

    void socketFailed(QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError) {
            connectionEnded();
            return;
        }
        const QString message = error == QAbstractSocket::HostNotFoundError
                                    ? QStringLiteral("Host %1 not found").arg(url().host())
                                    : (_socket ? _socket->errorString() : QString());
        fail(errorOfSocket(error), message);
    }

    void fail(NetworkError code, const QString& message) {
        if (_ended)
            return;
        setError(code, message);
        end();
        tell([this, code] { Q_EMIT errorOccurred(code); });
        emitFinished();
    }

    void succeed() {
        end();
        emitFinished();
    }

    void end() {
        _ended = true;
        _idle.stop();
        closeConnection();
        setFinished(true);
    }

    void emitFinished() {
        tell([this] { Q_EMIT readChannelFinished(); });
        tell([this] { Q_EMIT finished(); });
    }

    // Nothing more is read: a failed or finished answer costs nothing further.
    void closeConnection() {
        if (!_socket)
            return;
        QTcpSocket* socket = _socket.release();
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    QByteArray _method;
    QByteArray _requestBody;
    std::unique_ptr<QTcpSocket> _socket;
    QTimer _idle;
    QByteArray _in;
    qsizetype _from = 0;
    Stage _stage = Stage::statusLine;
    Framing _framing = Framing::untilClose;
    qint64 _remaining = 0;
    int _status = 0;
    QByteArray _reason;
    int _interim = 0;
    QList<QPair<QByteArray, QByteArray>> _headers;
    qsizetype _headBytes = 0;
    int _headerLines = 0;
    std::unique_ptr<Unpacker> _unpacker;
    QByteArray _body;
    qsizetype _readFrom = 0;
    qint64 _taken = 0;
    bool _ended = false;
    std::shared_ptr<bool> _gone = std::make_shared<bool>(false);
    QUrl _redirectTarget;
    int _redirects = 0;
    bool _crossedOrigin = false;
};

} // namespace

QNetworkReply* BoundedNetworkAccess::createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) {
    const QString scheme = request.url().scheme();
    if (scheme != u"http" && scheme != u"https")
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new BoundedHttpReply(operation, request, methodOf(operation, request),
                                outgoingData ? outgoingData->readAll() : QByteArray(), this);
}

} // namespace corvane
