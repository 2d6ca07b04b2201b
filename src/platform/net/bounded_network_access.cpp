#include "platform/net/bounded_network_access.h"

#include "platform/net/answer_head.h"
#include "platform/net/curl_multi.h"
#include "platform/net/local_socket_owner.h"
#include "platform/net/proxy_logins.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace corvane {
namespace {

// The answer cannot be read on: the reply fails with this error.
struct BrokenAnswer {
    QNetworkReply::NetworkError code;
    QString message;
};

BrokenAnswer protocolFailure(const QString& message) { return {QNetworkReply::ProtocolFailure, message}; }

// A listener deleted the reply while it was told something: nothing of it may be touched any more.
struct ReplyGone {};

// As Qt's own replies name a failure of the network, the proxy or the peer's certificate.
QNetworkReply::NetworkError errorOfTransfer(CURLcode result) {
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QNetworkReply::ProxyNotFoundError;
    case CURLE_COULDNT_CONNECT:
        return QNetworkReply::ConnectionRefusedError;
    case CURLE_PROXY:
        return QNetworkReply::ProxyConnectionRefusedError;
    case CURLE_OPERATION_TIMEDOUT:
        return QNetworkReply::TimeoutError;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_BAD_CONTENT_ENCODING:
        return QNetworkReply::UnknownContentError;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_OUT_OF_MEMORY:
        return QNetworkReply::ProtocolFailure;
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

const QByteArray& userAgent() {
    static const QByteArray agent = "Corvane/" CORVANE_VERSION " (" + QSysInfo::prettyProductName().toUtf8() + ')';
    return agent;
}

// The certificates the request trusts, as PEM, when they are not the system's, which curl reads itself.
// An attribute rather than the request's TLS configuration: reading that sets up Qt's own TLS backend,
// some 1.5 MiB that nothing else here uses.
QByteArray trustedUnlessSystems(const QNetworkRequest& request) {
    return request.attribute(BoundedNetworkAccess::trustedCertificatesAttribute).toByteArray();
}

// One request on the process's multi handle, its answer told as it arrives.
class CurlReply final : public QNetworkReply, public CurlTransfer {
public:
    CurlReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QByteArray method,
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
        QMetaObject::invokeMethod(this, [this] { entered([this] { startTransfer(); }); }, Qt::QueuedConnection);
    }

    ~CurlReply() override {
        *_gone = true;
        stopTransfer();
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

    void deliver() override {
        entered([this] { tellWhatArrived(); });
    }

    void ended(CURLcode result) override {
        entered([this, result] { transferEnded(result); });
    }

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

    void startTransfer() {
        if (_ended)
            return;
        _easy = curl_easy_init();
        if (!_easy)
            throw BrokenAnswer{UnknownNetworkError, QStringLiteral("Cannot start a transfer")};
        _error[0] = '\0';
        _head = AnswerHead();
        _multi = &CurlMulti::instance();
        configure();
        _multi->add(_easy, this);
    }

    void configure() {
        const QUrl target = url();
        curl_easy_setopt(_easy, CURLOPT_URL, target.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment).toEncoded().constData());
        curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _error);
        curl_easy_setopt(_easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
        curl_easy_setopt(_easy, CURLOPT_HEADERFUNCTION, &CurlReply::onHeader);
        curl_easy_setopt(_easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &CurlReply::onBody);
        curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this);
        configureMethod();
        configureHeaders();
        configureProxy();
        if (target.scheme() == u"http" && _proxyAddress.isEmpty()) {
            curl_easy_setopt(_easy, CURLOPT_PREREQFUNCTION, &CurlReply::onConnected);
            curl_easy_setopt(_easy, CURLOPT_PREREQDATA, this);
        }
        if (const QByteArray trusted = trustedUnlessSystems(request()); !trusted.isEmpty()) {
            curl_blob blob{const_cast<char*>(trusted.constData()), size_t(trusted.size()), CURL_BLOB_COPY};
            curl_easy_setopt(_easy, CURLOPT_CAINFO_BLOB, &blob);
        }
    }

    void configureMethod() {
        if (_method == "HEAD") {
            curl_easy_setopt(_easy, CURLOPT_NOBODY, 1L);
            return;
        }
        if (!_requestBody.isEmpty() || _method == "POST" || _method == "PUT" || _method == "PATCH") {
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(_requestBody.size()));
            curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, _requestBody.constData());
        }
        if (_method != "GET" && _method != "POST")
            curl_easy_setopt(_easy, CURLOPT_CUSTOMREQUEST, _method.constData());
    }

    // The request's own headers and nothing curl would add of its own accord, but the encodings it
    // unpacks and who asks.
    void configureHeaders() {
        QByteArray encodings = "gzip, deflate";
        for (const QByteArray& name : request().rawHeaderList()) {
            if (_crossedOrigin && name.compare("Authorization", Qt::CaseInsensitive) == 0)
                continue;
            if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0) {
                encodings = request().rawHeader(name);
                continue;
            }
            _headerList = curl_slist_append(_headerList, (name + ": " + request().rawHeader(name)).constData());
        }
        for (const char* unasked : {"Accept", "Content-Type", "Expect"})
            if (!request().hasRawHeader(unasked))
                _headerList = curl_slist_append(_headerList, (QByteArray(unasked) + ':').constData());
        curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headerList);
        curl_easy_setopt(_easy, CURLOPT_ACCEPT_ENCODING, encodings.constData());
        if (!request().hasRawHeader("User-Agent"))
            curl_easy_setopt(_easy, CURLOPT_USERAGENT, userAgent().constData());
    }

    // The proxy the application's factory names; never one curl would find in the environment itself.
    void configureProxy() {
        const QUrl target = url();
        const bool secure = target.scheme() == u"https";
        const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(target)).value(0);
        QByteArray address;
        // A plain request goes to an HTTP proxy whole; any other through a tunnel, or directly.
        if (proxy.type() == QNetworkProxy::HttpProxy || (!secure && proxy.type() == QNetworkProxy::HttpCachingProxy))
            address = "http://";
        else if (proxy.type() == QNetworkProxy::Socks5Proxy)
            address = "socks5h://";
        _viaPlainProxy = !secure && address == "http://";
        _proxyAddress.clear();
        _proxyLogin = {};
        _proxyLoginIsVets = false;
        if (!address.isEmpty()) {
            const QString name = proxy.hostName();
            const bool ipv6 = QHostAddress(name).protocol() == QAbstractSocket::IPv6Protocol;
            address += (ipv6 ? '[' + name.toLatin1() + ']' : QUrl::toAce(name)) + ':' + QByteArray::number(proxy.port());
            _proxyAddress = address;
            curl_easy_setopt(_easy, CURLOPT_PROXYAUTH, _multi->proxySchemeOf(address));
            useProxyLogin(proxy);
        }
        curl_easy_setopt(_easy, CURLOPT_PROXY, address.constData());
        curl_easy_setopt(_easy, CURLOPT_NOPROXY, "");
        // The proxy's answer to a tunnel is the proxy's, not the service's.
        curl_easy_setopt(_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }

    // The setting's login, else the one the vet gave for this proxy, if any.
    void useProxyLogin(const QNetworkProxy& proxy) {
        const std::optional<ProxyLogins::Login> vets =
            proxy.user().isEmpty() ? ProxyLogins::instance().loginFor(_proxyAddress) : std::nullopt;
        _proxyLoginIsVets = vets.has_value();
        _proxyLogin = vets.value_or(ProxyLogins::Login{proxy.user().toUtf8(), proxy.password().toUtf8()});
        if (!hasProxyLogin())
            return;
        curl_easy_setopt(_easy, CURLOPT_PROXYUSERNAME, _proxyLogin.user.constData());
        curl_easy_setopt(_easy, CURLOPT_PROXYPASSWORD, _proxyLogin.password.constData());
    }

    static int onConnected(void* self, char* peerIp, char* localIp, int peerPort, int localPort) {
        const SocketEnd peer{QHostAddress(QString::fromLatin1(peerIp)), quint16(peerPort)};
        const SocketEnd local{QHostAddress(QString::fromLatin1(localIp)), quint16(localPort)};
        return static_cast<CurlReply*>(self)->mayTalkTo(peer, local) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
    }

    // Any user of this machine may listen on a loopback port: what goes there in clear text goes to
    // whoever bound it first, so it goes only to a listener of our own user.
    bool mayTalkTo(const SocketEnd& peer, const SocketEnd& local) {
        if (!peer.address.isLoopback() || ownerOfLocalPeer(peer, local) == geteuid())
            return true;
        refuse(BrokenAnswer{ConnectionRefusedError,
                            QStringLiteral("The local service on port %1 belongs to another user.").arg(peer.port)});
        return false;
    }

    static size_t onHeader(char* data, size_t, size_t count, void* self) {
        return static_cast<CurlReply*>(self)->takeHeadLine(QByteArray::fromRawData(data, qsizetype(count)));
    }

    static size_t onBody(char* data, size_t, size_t count, void* self) {
        return static_cast<CurlReply*>(self)->takeBody(data, qsizetype(count));
    }

    // From curl's callbacks: kept, counted and checked, told once curl returns. Answers how much was
    // taken; less stops the transfer.
    size_t takeHeadLine(const QByteArray& line) {
        progressed();
        switch (_head.take(line)) {
        case AnswerHead::Step::refused:
            return refuse(protocolFailure(_head.refusal()));
        case AnswerHead::Step::complete:
            // With credentials curl answers a proxy's request for a login itself, and reads on.
            if (proxyRefused())
                return hasProxyLogin() ? size_t(line.size()) : refuse(proxyRefusal());
            _headPending = true;
            _multi->touched(_easy);
            break;
        case AnswerHead::Step::goOn:
            break;
        }
        return size_t(line.size());
    }

    bool hasProxyLogin() const { return !_proxyLogin.user.isEmpty(); }

    // A plain request through an HTTP proxy: a 407 that asks for a login is the proxy's own, which curl
    // could not answer. A proxy asking always names how; one that does not is the service's, relayed.
    bool proxyRefused() const {
        return _viaPlainProxy && _head.complete() && _head.status() == 407 && !_head.header("Proxy-Authenticate").isEmpty();
    }
    BrokenAnswer proxyRefusal() const {
        return {ProxyAuthenticationRequiredError, hasProxyLogin() ? QStringLiteral("The proxy refused the login it was given")
                                                                  : QStringLiteral("The proxy asks for a login it was not given")};
    }

    size_t takeBody(const char* data, qsizetype count) {
        if (proxyRefused())
            return refuse(proxyRefusal());
        if (_broken || _redirecting)
            return 0;
        progressed();
        _body.append(data, count);
        _taken += count;
        _bodyPending = true;
        _multi->touched(_easy);
        return size_t(count);
    }

    size_t refuse(BrokenAnswer broken) {
        _broken = std::make_unique<BrokenAnswer>(std::move(broken));
        return 0;
    }

    void progressed() {
        if (_idle.interval() > 0 && !_ended)
            _idle.start();
    }

    void tellWhatArrived() {
        if (_ended)
            return;
        if (std::exchange(_headPending, false)) {
            publishHead();
            if (_ended || redirects())
                return;
        }
        if (std::exchange(_bodyPending, false)) {
            tell([this] { Q_EMIT readyRead(); });
            if (!_ended)
                tell([this] { Q_EMIT downloadProgress(_taken, -1); });
        }
    }

    void publishHead() {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, _head.status());
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(_head.reason()));
        const QByteArray encoding = _head.header("Content-Encoding").trimmed().toLower();
        const bool unpacked = !encoding.isEmpty() && encoding != "identity";
        for (const auto& [name, value] : _head.headers()) {
            // The length told is the packed one: what counts is what it unpacks to.
            if (unpacked && name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                continue;
            setRawHeader(name, _head.header(name));
        }
        tell([this] { Q_EMIT metaDataChanged(); });
    }

    // A redirect the request's policy lets this reply follow: asked of the sender when the policy says
    // so, never followed to a less safe scheme otherwise, and at most as often as the request allows.
    bool redirects() {
        const auto policy = request().attribute(QNetworkRequest::RedirectPolicyAttribute,
                                                QNetworkRequest::NoLessSafeRedirectPolicy).toInt();
        const QByteArray location = _head.header("Location");
        const int status = _head.status();
        const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (!redirect || location.isEmpty() || policy == QNetworkRequest::ManualRedirectPolicy)
            return false;
        _redirectTarget = url().resolved(QUrl::fromEncoded(location));
        _redirecting = true;
        stopTransfer();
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
        const int status = _head.status();
        if (status == 303 || ((status == 301 || status == 302) && _method == "POST")) {
            _method = "GET";
            _requestBody.clear();
        }
        setUrl(std::exchange(_redirectTarget, QUrl()));
        _redirecting = false;
        _body.clear();
        _readFrom = 0;
        _bodyPending = false;
        progressed();
        startTransfer();
    }

    void transferEnded(CURLcode result) {
        long tunnelAnswer = 0;
        curl_easy_getinfo(_easy, CURLINFO_HTTP_CONNECTCODE, &tunnelAnswer);
        const bool refusedByProxy = result == CURLE_OK ? proxyRefused() : tunnelAnswer == 407;
        learnProxyScheme(result == CURLE_OK && !refusedByProxy);
        // The vet is asked for a login where the proxy's settings name none.
        const bool proxyAsked = proxyRefused() || tunnelAnswer == 407;
        if (proxyAsked && (!hasProxyLogin() || _proxyLoginIsVets))
            ProxyLogins::instance().noteAsked(_proxyAddress, _proxyLoginIsVets ? std::optional(_proxyLogin) : std::nullopt);
        cleanUpTransfer();
        if (_ended || _redirecting)
            return;
        if (_broken)
            throw BrokenAnswer(*_broken);
        if (refusedByProxy)
            throw proxyRefusal();
        if (result == CURLE_PEER_FAILED_VERIFICATION)
            setAttribute(BoundedNetworkAccess::untrustedCertificateAttribute, true);
        if (result != CURLE_OK)
            throw BrokenAnswer{errorOfTransfer(result), describe(result)};
        if (_head.status() >= 400) {
            fail(networkErrorOfStatus(_head.status()), QStringLiteral("Error transferring %1 - server replied: %2")
                                                    .arg(url().toString(), QString::fromLatin1(_head.reason())));
            return;
        }
        succeed();
    }

    // A proxy that offers Basic alone gets the login with the request from then on, sparing each request
    // its request for a login; one that refuses it is asked as at first again.
    void learnProxyScheme(bool carried) {
        if (!hasProxyLogin())
            return;
        long offered = 0;
        curl_easy_getinfo(_easy, CURLINFO_PROXYAUTH_AVAIL, &offered);
        if (!carried)
            _multi->learnProxyScheme(_proxyAddress, CURLAUTH_ANY);
        else if (offered == long(CURLAUTH_BASIC))
            _multi->learnProxyScheme(_proxyAddress, CURLAUTH_BASIC);
    }

    QString describe(CURLcode result) const {
        switch (errorOfTransfer(result)) {
        case HostNotFoundError:
            return QStringLiteral("Host %1 not found").arg(url().host());
        case RemoteHostClosedError:
            return QStringLiteral("Connection closed");
        case UnknownContentError:
            return QStringLiteral("Decompression failed: ") + QString::fromUtf8(_error);
        default:
            return QString::fromUtf8(_error[0] ? _error : curl_easy_strerror(result));
        }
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
        stopTransfer();
        setFinished(true);
    }

    void emitFinished() {
        tell([this] { Q_EMIT readChannelFinished(); });
        tell([this] { Q_EMIT finished(); });
    }

    // Nothing more is read: a failed or finished answer costs nothing further.
    void stopTransfer() {
        if (_easy && _multi)
            _multi->remove(_easy);
        cleanUpTransfer();
    }

    void cleanUpTransfer() {
        if (_easy)
            curl_easy_cleanup(std::exchange(_easy, nullptr));
        curl_slist_free_all(std::exchange(_headerList, nullptr));
    }

    QByteArray _method;
    QByteArray _requestBody;
    QPointer<CurlMulti> _multi;
    CURL* _easy = nullptr;
    curl_slist* _headerList = nullptr;
    char _error[CURL_ERROR_SIZE] = {};
    QByteArray _proxyAddress;
    ProxyLogins::Login _proxyLogin;
    bool _proxyLoginIsVets = false;
    bool _viaPlainProxy = false;
    QTimer _idle;
    AnswerHead _head;
    bool _headPending = false;
    bool _bodyPending = false;
    std::unique_ptr<BrokenAnswer> _broken;
    QByteArray _body;
    qsizetype _readFrom = 0;
    qint64 _taken = 0;
    bool _ended = false;
    std::shared_ptr<bool> _gone = std::make_shared<bool>(false);
    QUrl _redirectTarget;
    bool _redirecting = false;
    int _redirects = 0;
    bool _crossedOrigin = false;
};

} // namespace

QNetworkReply* BoundedNetworkAccess::createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) {
    const QString scheme = request.url().scheme();
    if (scheme != u"http" && scheme != u"https")
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    return new CurlReply(operation, request, methodOf(operation, request), outgoingData ? outgoingData->readAll() : QByteArray(), this);
}

} // namespace corvane
