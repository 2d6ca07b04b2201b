#include "backend_api/service_client.h"

#include "backend_api/client_exception.h"
#include "backend_api/json.h"
#include "platform/delete_later.h"
#include "platform/json_nesting.h"
#include "platform/net/reply_finished.h"
#include "platform/net/reply_limits.h"

#include <QNetworkReply>
#include <QPointer>

namespace corvane {
namespace {

// Qt reports an HTTP error status as a content, protocol or server error, and the answer is whole;
// network and proxy errors (below 200) and a broken protocol mean it did not arrive.
bool isWholeAnswer(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::NoError || (static_cast<int>(error) >= 200 && error != QNetworkReply::ProtocolFailure);
}

// A line break would add header lines of its own to the request, and a NUL cuts the value short.
bool isSafeHeaderValue(const QByteArray& value) {
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

void refuseUnsafeHeaders(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers.entries())
        if (!isSafeHeaderValue(value))
            throw ClientException(QStringLiteral("The value of the header %1 holds a line break or NUL; the request is not sent")
                                      .arg(QString::fromLatin1(name)));
}

QString abandonedMessage(const QUrl& url) { return QStringLiteral("Request abandoned: ") + url.toString(); }

QString transportMessage(const QNetworkReply& reply, bool abandoned) {
    if (abandoned)
        return abandonedMessage(reply.request().url());
    if (reply.error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("Connection timed out: ") + reply.request().url().toString();
    return reply.errorString();
}

} // namespace

ServiceClient::ServiceClient(const QString& baseUrl, std::vector<std::unique_ptr<RequestInterceptor>> interceptors,
                             TransferLimits limits)
    : _baseUrl(baseUrl), _interceptors(std::move(interceptors)), _limits(limits) {}

// Without this the network manager would delete its running replies unfinished, and whoever awaits
// them would wait for ever, holding on to all it owns.
ServiceClient::~ServiceClient() {
    if (_reachability)
        _reachability->removeProbe(_service);
    abandonRequests();
}

void ServiceClient::reportReachability(ServiceReachability& reachability, QString service) {
    _reachability = &reachability;
    _service = std::move(service);
    reachability.setProbe(_service, [this] { probe(); });
}

void ServiceClient::noteOutcome(const QNetworkReply& reply, bool answered) {
    // An abandoned request says nothing about the service.
    if (!_reachability || _abandoned)
        return;
    if (answered)
        _reachability->noteAnswered(_service);
    else
        _reachability->noteUnreachable(_service, failureOf(reply));
}

void ServiceClient::probe() {
    if (_abandoned || _probing)
        return;
    QNetworkRequest asking(_baseUrl);
    asking.setTransferTimeout(static_cast<int>(_limits.timeout.count()));
    asking.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    _log.fine(QStringLiteral("Asking whether the service answers: ") + _baseUrl.toString());
    QNetworkReply* reply = _network.head(asking);
    _probing = reply;
    stopAtDeadline(reply, _limits.deadline);
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        reply->deleteLater();
        _probing = nullptr;
        noteOutcome(*reply, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    });
}

void ServiceClient::abandonRequests() {
    _abandoned = true;
    QList<QPointer<QNetworkReply>> replies;
    for (QNetworkReply* reply : _network.findChildren<QNetworkReply*>())
        replies << reply;
    // An abort finishes the reply at once and resumes its awaiter, which may let go of other replies.
    for (const QPointer<QNetworkReply>& reply : replies)
        if (reply && reply->isRunning())
            reply->abort();
}

HttpRequest ServiceClient::prepare(QByteArray method, const QString& endpointPath, const std::optional<Json>& body) const {
    HttpRequest request{std::move(method), joinUrl(_baseUrl, endpointPath), {}, std::nullopt};
    if (body) {
        request.headers.set("content-type", "application/json");
        request.body = QByteArray::fromStdString(body->dump());
    }
    return request;
}

QCoro::Task<HttpRequest> ServiceClient::intercepted(HttpRequest request) {
    for (const auto& interceptor : _interceptors) {
        auto intercepting = interceptor->onRequest(std::move(request));
        request = co_await std::move(intercepting);
    }
    co_return request;
}

QCoro::Task<ServiceClient::RawAnswer> ServiceClient::transmit(HttpRequest request) {
    if (_abandoned)
        throw ClientException(abandonedMessage(request.url));
    refuseUnsafeHeaders(request.headers);
    QNetworkRequest outgoing(request.url);
    for (const auto& [name, value] : request.headers.entries()) {
        const bool needsCharset = name.compare("content-type", Qt::CaseInsensitive) == 0 && !value.contains("charset");
        outgoing.setRawHeader(name, needsCharset ? value + "; charset=utf-8" : value);
    }
    outgoing.setTransferTimeout(static_cast<int>(_limits.timeout.count()));
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* sent = request.method == "GET" && !request.body
                              ? _network.get(outgoing)
                              : _network.sendCustomRequest(outgoing, request.method, request.body.value_or(QByteArray()));
    const std::function<bool()> tooLarge = refuseBeyondCap(sent, maxBodyBytes);
    stopAtDeadline(sent, _limits.deadline);
    ReplyFinished finishing(sent);
    const LaterDeleted<QNetworkReply> reply(co_await finishing);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An answer past the cap is cut short here, but it is an answer.
    noteOutcome(*reply, tooLarge() || (status.isValid() && isWholeAnswer(reply->error())));
    if (tooLarge()) {
        _log.warning(QStringLiteral("Response body is larger than 16 MiB; it is refused"));
        throw MalformedResponseError("the answer is larger than 16 MiB");
    }
    if (!status.isValid() || !isWholeAnswer(reply->error()))
        throw ClientException(transportMessage(*reply, _abandoned));
    // A content error beside a status that is no error is Qt's own: the body arrived but could not
    // be unpacked (a broken stream, or one that unpacks without measure), so it is not the answer.
    if (reply->error() != QNetworkReply::NoError && status.toInt() < 400) {
        _log.warning(QStringLiteral("Response body cannot be unpacked; it is refused"));
        throw MalformedResponseError("the answer cannot be unpacked: " + reply->errorString().toStdString());
    }
    co_return RawAnswer{status.toInt(), reply->readAll()};
}

std::optional<Json> ServiceClient::parse(const QByteArray& body) const {
    // The parser itself takes any depth, but copying or dumping the value recurses once per level.
    if (nestsDeeperThan(std::string_view(body.constData(), body.size()))) {
        _log.warning(QStringLiteral("Response body is nested too deeply; it is kept as text"));
        return std::nullopt;
    }
    Json value = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (value.is_discarded()) {
        _log.warning(QStringLiteral("Response body is not valid JSON; it is kept as text"));
        return std::nullopt;
    }
    return value;
}

} // namespace corvane
