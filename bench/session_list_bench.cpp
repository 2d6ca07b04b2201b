// Client-side cost of fetching and decoding 1,000 sessions through the service pipeline, against a
// bare QNetworkAccessManager GET of the same bytes plus a plain JSON parse, measured in one run.
#include "backend_api/generated/auth_api.h"
#include "backend_api/interceptors/service_interceptors.h"
#include "platform/delete_later.h"
#include "platform/net/reply_finished.h"
#include "threaded_session_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace corvane;

namespace {

constexpr int sessions = 1000;
constexpr int rounds = 200;

std::string sessionListJson() {
    Json list = Json::array();
    for (int i = 0; i < sessions; ++i)
        list.push_back({{"id", "session-" + std::to_string(i)}, {"clientType", "corvane"}, {"browser", "Firefox"},
                        {"browserVersion", "128.0"}, {"operatingSystem", "Linux"}, {"start", 1700000000000 + i},
                        {"lastAccess", 1700000500000 + i}});
    return list.dump();
}

QCoro::Task<size_t> bareFetch(QNetworkAccessManager& network, QUrl url) {
    ReplyFinished finishing(network.get(QNetworkRequest(url)));
    const LaterDeleted<QNetworkReply> reply(co_await finishing);
    const QByteArray body = reply->readAll();
    co_return Json::parse(body.constBegin(), body.constEnd()).size();
}

QCoro::Task<size_t> pipelineFetch(AuthApi& api) { co_return (co_await api.authSessionsGet()).bodyOrThrow().size(); }

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

QCoro::Task<> run(QUrl base) {
    QNetworkAccessManager network;
    ServiceClient client(base.toString(), serviceInterceptors([]() -> QCoro::Task<std::optional<QString>> {
                             co_return std::optional<QString>(QStringLiteral("bench-token"));
                         }));
    AuthApi api = AuthApi::create(client);
    const QUrl sessionsUrl = joinUrl(base, QStringLiteral("/auth/sessions"));

    std::vector<double> bare, pipeline;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        const size_t bareCount = co_await bareFetch(network, sessionsUrl);
        bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.start();
        const size_t pipelineCount = co_await pipelineFetch(api);
        pipeline.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (bareCount != sessions || pipelineCount != sessions)
            throw std::runtime_error("wrong session count");
    }
    std::printf("bare GET + JSON parse: median %.3f ms\n", median(bare));
    std::printf("pipeline + decode:     median %.3f ms\n", median(pipeline));
    std::printf("ratio: %.2f\n", median(pipeline) / median(bare));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const bench::ThreadedSessionServer server(QByteArray::fromStdString(sessionListJson()));

    int status = 0;
    [](QUrl base, int& result) -> QCoro::Task<> {
        try {
            co_await run(base);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "benchmark failed: %s\n", error.what());
            result = 1;
        }
        QCoreApplication::quit();
    }(server.baseUrl(), status);
    QCoreApplication::exec();
    return status;
}
