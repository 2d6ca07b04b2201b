#include "pipeline_fixture.h"
#include "platform/net/system_proxy.h"

#include <QNetworkProxy>

using namespace corvane;
using namespace corvane::test;

namespace {

// The desktop's proxy, as the session's environment names it; a scripted server stands in for it.
class SystemProxy : public PipelineFixture {
protected:
    void SetUp() override {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
            if (qEnvironmentVariableIsSet(name))
                _saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        qputenv("http_proxy", proxy.baseUrl().toString().toUtf8());
        SystemProxyFactory::install();
    }

    void TearDown() override {
        QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
        qunsetenv("http_proxy");
        for (const auto& [name, value] : _saved)
            qputenv(name, value);
    }

    ScriptedHttpServer proxy;

private:
    std::vector<std::pair<const char*, QByteArray>> _saved;
};

TEST_F(SystemProxy, RemoteHostsGoThroughTheProxyAndThisMachineNever) {
    const struct {
        const char* host;
        bool proxied;
    } cases[] = {
        {"auth.example.test", true}, {"10.1.2.3", true},  {"localhost", false},
        {"LocalHost", false},        {"127.0.0.1", false}, {"127.8.0.1", false}, {"::1", false},
    };
    SystemProxyFactory factory;
    for (const auto& c : cases) {
        const QUrl url(QStringLiteral("http://%1/user/profile")
                           .arg(QString::fromUtf8(c.host).contains(u':') ? u'[' + QString::fromUtf8(c.host) + u']'
                                                                          : QString::fromUtf8(c.host)));
        const QNetworkProxy chosen = factory.queryProxy(QNetworkProxyQuery(url)).value(0);
        EXPECT_EQ(chosen.type(), c.proxied ? QNetworkProxy::HttpProxy : QNetworkProxy::NoProxy) << c.host;
        if (c.proxied) {
            EXPECT_EQ(chosen.port(), proxy.port()) << c.host;
        }
    }
}

TEST_F(SystemProxy, EveryServiceRequestFollowsIt) {
    proxy.on("GET", "http://auth.example.test/user/profile", CannedResponse::json(200, R"({"id":"via-proxy","email":"e@x.org"})"));
    server.on("GET", "/user/profile", CannedResponse::json(200, R"({"id":"direct","email":"e@x.org"})"));
    storedAccessToken = QStringLiteral("tok");

    ServiceClient remote = makeClient(QStringLiteral("http://auth.example.test"));
    UserApi remoteApi = UserApi::create(remote);
    wait(remoteApi.userProfileGet());
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests()[0].target, QStringLiteral("http://auth.example.test/user/profile"));
    EXPECT_EQ(proxy.requests()[0].header("host"), QByteArray("auth.example.test"));

    wait(userApi.userProfileGet());
    EXPECT_EQ(proxy.requests().size(), 1) << "the local server is reached directly";
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
