#pragma once

#include "backend_api/generated/auth_api.h"
#include "backend_api/generated/user_api.h"
#include "backend_api/interceptors/auth_interceptor.h"
#include "backend_api/interceptors/headers_interceptor.h"
#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace corvane::test {

// Both service clients, wired as the repositories wire them, against one scripted server.
class PipelineFixture : public ::testing::Test {
public:
    explicit PipelineFixture(const QString& basePath = QString()) : client(makeClient(server.baseUrl().toString() + basePath)) {}

    ServiceClient makeClient(const QString& baseUrl) {
        std::vector<std::unique_ptr<RequestInterceptor>> interceptors;
        interceptors.push_back(std::make_unique<HeadersInterceptor>());
        interceptors.push_back(std::make_unique<AuthInterceptor>([this]() -> QCoro::Task<std::optional<QString>> {
            ++tokenReads;
            // A copy: GCC 12 moves from a member named in co_return.
            std::optional<QString> token = storedAccessToken;
            co_return token;
        }));
        return ServiceClient(baseUrl, std::move(interceptors));
    }

    template <typename T>
    T wait(QCoro::Task<T>&& task) {
        return test::await(std::move(task));
    }

    RecordedRequest onlyRequest() const {
        EXPECT_EQ(server.requests().size(), 1);
        return server.requests().value(0);
    }

    ScriptedHttpServer server;
    std::optional<QString> storedAccessToken;
    int tokenReads = 0;
    ServiceClient client;
    AuthApi authApi = AuthApi::create(client);
    UserApi userApi = UserApi::create(client);
};

} // namespace corvane::test
