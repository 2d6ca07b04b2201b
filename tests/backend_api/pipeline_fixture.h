#pragma once

#include "backend_api/generated/auth_api.h"
#include "backend_api/generated/user_api.h"
#include "backend_api/interceptors/service_interceptors.h"
#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace corvane::test {

// Both service clients, wired as the repositories wire them, against one scripted server.
class PipelineFixture : public ::testing::Test {
public:
    explicit PipelineFixture(const QString& basePath = QString()) : client(makeClient(server.baseUrl().toString() + basePath)) {}

    ServiceClient makeClient(const QString& baseUrl, TransferLimits limits = {}) {
        return ServiceClient(baseUrl, serviceInterceptors([this]() -> QCoro::Task<std::optional<QString>> {
            ++tokenReads;
            // A copy: co_return moves from what it names.
            std::optional<QString> token = storedAccessToken;
            co_return token;
        }), limits);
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
