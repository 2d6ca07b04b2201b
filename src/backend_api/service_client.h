#pragma once

#include "backend_api/http_request.h"
#include "backend_api/json.h"
#include "backend_api/request_interceptor.h"
#include "backend_api/response.h"
#include "platform/net/bounded_network_access.h"
#include "platform/json_nesting.h"
#include "platform/logging.h"
#include "platform/net/service_reachability.h"
#include "platform/net/transfer_limits.h"

#include <QPointer>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvane {

// A result with a decoder that reads it straight from the answer's bytes (see decodeDirectly).
template <typename T>
concept DecodedDirectly = requires(std::string_view body) { decodeDirectly(body, std::type_identity<T>{}); };

// One service's HTTP client: joins paths to the base URL, encodes JSON bodies, runs the request
// interceptors in order, and decodes successful JSON answers into the declared result. It never
// raises on an error status; a request that gets no HTTP answer raises a ClientException, and an
// answer past the size cap or whose body cannot be unpacked a MalformedResponseError. A redirect is
// never followed: it is the answer, so nothing of the request reaches another address. A request
// ends by its deadline even while bytes keep coming, failing as a time-out.
//
// A request never outlives its client: whatever still waits for an answer when the client goes
// fails with a ClientException, inside the destructor. An owner whose own code awaits the requests
// calls abandonRequests() first in its destructor, while its members still live.
class ServiceClient {
public:
    // A larger answer is refused as malformed, whatever its status, before it is read whole.
    static constexpr qint64 maxBodyBytes = 16 * 1024 * 1024;

    ServiceClient(const QString& baseUrl, std::vector<std::unique_ptr<RequestInterceptor>> interceptors,
                  TransferLimits limits = {});
    ~ServiceClient();
    ServiceClient(const ServiceClient&) = delete;
    ServiceClient& operator=(const ServiceClient&) = delete;

    // Fails every request waiting for its answer, before this returns; later ones fail unsent.
    void abandonRequests();

    const QUrl& baseUrl() const { return _baseUrl; }

    // Tells reachability, under the name service, whether each request got an answer, and leaves it a
    // way to ask for one: a HEAD request of the base address, without credentials.
    void reportReachability(ServiceReachability& reachability, QString service);

    template <typename T>
    QCoro::Task<Response<T>> send(QByteArray method, QString endpointPath, std::optional<Json> body = std::nullopt) {
        auto intercepting = intercepted(prepare(std::move(method), endpointPath, body));
        HttpRequest request = co_await std::move(intercepting);
        const QString requestText = request.toString();
        auto transmitting = transmit(std::move(request));
        const RawAnswer answer = co_await std::move(transmitting);
        co_return convert<T>(answer, requestText);
    }

private:
    struct RawAnswer {
        int statusCode;
        QByteArray body;
    };

    HttpRequest prepare(QByteArray method, const QString& endpointPath, const std::optional<Json>& body) const;
    QCoro::Task<HttpRequest> intercepted(HttpRequest request);
    QCoro::Task<RawAnswer> transmit(HttpRequest request);
    std::optional<Json> parse(const QByteArray& body) const;
    void noteOutcome(const QNetworkReply& reply, bool answered);
    void probe();

    // Nothing when the body is nested too deeply or the direct decoder passes it to the general way.
    template <DecodedDirectly T>
    static std::optional<T> decodedDirectly(const QByteArray& body) {
        const std::string_view bytes(body.constData(), static_cast<std::size_t>(body.size()));
        return nestsDeeperThan(bytes) ? std::nullopt : decodeDirectly(bytes, std::type_identity<T>{});
    }

    template <typename T>
    Response<T> convert(const RawAnswer& answer, const QString& requestText) const {
        Response<T> response{answer.statusCode, std::nullopt, std::nullopt, requestText};
        if (!response.isSuccessful())
            response.error = QString::fromUtf8(answer.body);
        else if (!answer.body.isEmpty())
        {
            if constexpr (DecodedDirectly<T>) {
                if (auto decoded = decodedDirectly<T>(answer.body)) {
                    response.body = std::move(*decoded);
                    return response;
                }
            }
            // A body that is not JSON is kept as a JSON string.
            std::optional<Json> parsed = parse(answer.body);
            response.body = decodeResult<T>(parsed ? std::move(*parsed) : Json(answer.body.toStdString()));
        }
        return response;
    }

    QUrl _baseUrl;
    std::vector<std::unique_ptr<RequestInterceptor>> _interceptors;
    BoundedNetworkAccess _network;
    TransferLimits _limits;
    bool _abandoned = false;
    QPointer<ServiceReachability> _reachability;
    // One question at a time: a slow service is not asked again before it has answered.
    QPointer<QNetworkReply> _probing;
    QString _service;
    Logger _log{"HttpClient"};
};

} // namespace corvane
