/*
 * Checks which requests go through the desktop's proxy and where the proxy's login comes from. The
 * fixture clears the proxy variables, points http_proxy at a scripted server and installs the
 * proxy factory, so requests to made-up hosts such as auth.example.test end at that server. Tests
 * script answers by method and target, run a request with wait, then inspect what the servers
 * recorded. The environment and the factory belong to the whole process, so TearDown puts the
 * variables back and removes the factory.
 */
#include "pipeline_fixture.h"
#include "platform/log_capture.h"
#include "platform/net/proxy_logins.h"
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
        useProxy(proxy.baseUrl());
    }

    // Can be called again within a test to change the address. The variable is written before the
    // factory goes in, and toString keeps a user name and password, so a login in the URL reaches
    // the setting.
    void useProxy(const QUrl& address) {
        qputenv("http_proxy", address.toString().toUtf8());
        SystemProxyFactory::install();
    }

    void TearDown() override {
        // The factory applies to the whole process. Passing null removes it, so a later test does
        // not send its requests to a scripted proxy that is gone by then.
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
        // An empty list yields a default QNetworkProxy, whose type is DefaultProxy and matches
        // neither expectation, so the case fails instead of indexing past the end.
        const QNetworkProxy chosen = factory.queryProxy(QNetworkProxyQuery(url)).value(0);
        EXPECT_EQ(chosen.type(), c.proxied ? QNetworkProxy::HttpProxy : QNetworkProxy::NoProxy) << c.host;
        if (c.proxied) {
            EXPECT_EQ(chosen.port(), proxy.port()) << c.host;
        }
    }
}

TEST_F(SystemProxy, EveryServiceRequestFollowsIt) {
    // The proxy's route is the full URL because a plain HTTP request to a proxy carries the
    // absolute address in its request line. The server reached directly sees just the path.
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

// A proxy that asks for a login gets the one its setting names, and a proxy's request for a login is
// the proxy's failure, never the service's answer.
TEST_F(SystemProxy, AProxyThatAsksForALoginGetsTheOneItsSettingNames) {
    const QString target = QStringLiteral("http://auth.example.test/user/profile");
    const CannedResponse asking = CannedResponse::proxyLoginWanted();
    ServiceClient remote = makeClient(QStringLiteral("http://auth.example.test"));
    UserApi remoteApi = UserApi::create(remote);
    storedAccessToken = QStringLiteral("tok");

    proxy.on("GET", target, asking);
    EXPECT_THROW(wait(remoteApi.userProfileGet()), ClientException);
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_FALSE(proxy.requests()[0].hasHeader("proxy-authorization"));

    QUrl withLogin = proxy.baseUrl();
    withLogin.setUserName(QStringLiteral("vet"));
    withLogin.setPassword(QStringLiteral("s3cret"));
    useProxy(withLogin);
    proxy.on("GET", target, QList<CannedResponse>{asking, CannedResponse::json(200, R"({"id":"via-proxy","email":"e@x.org"})")});
    EXPECT_EQ(wait(remoteApi.userProfileGet()).body->id, std::optional<QString>(QStringLiteral("via-proxy")));
    const QList<RecordedRequest> asked = proxy.requestsTo(target);
    // One request from the first phase, then the challenged one and its repeat with the login: 1 +
    // 2 = 3.
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.last().header("proxy-authorization"), "Basic " + QByteArray("vet:s3cret").toBase64());
    EXPECT_EQ(asked.last().header("authorization"), QByteArray("Bearer tok"));

    // The proxy offered Basic alone: from then on the login goes with the request.
    wait(remoteApi.userProfileGet());
    // One more request, 3 + 1 = 4, shows there was no further round of 407 and repeat.
    ASSERT_EQ(proxy.requestsTo(target).size(), 4);
    EXPECT_EQ(proxy.requestsTo(target).last().header("proxy-authorization"), "Basic " + QByteArray("vet:s3cret").toBase64());
}

// A 407 the service sends, directly or relayed by the proxy, is its answer like any other: only a
// proxy's own request for a login fails the request, and the vet is asked for no proxy login.
TEST_F(SystemProxy, AServicesOwn407IsItsAnswer) {
    QList<QByteArray> wanted;
    // Context of the connection below: ProxyLogins outlives the test, and destroying this object
    // disconnects the lambda. Being declared after wanted, it is destroyed first, so the lambda
    // cannot touch a dead list.
    const QObject listening;
    QObject::connect(&ProxyLogins::instance(), &ProxyLogins::loginWanted, &listening,
                     [&](const QByteArray& address) { wanted.append(address); });
    const CannedResponse servicesOwn = CannedResponse::text(407, "sign in at the front desk");
    proxy.on("POST", QStringLiteral("http://auth.example.test/auth/refresh"), servicesOwn);
    server.on("POST", "/auth/refresh", servicesOwn);
    ServiceClient remote = makeClient(QStringLiteral("http://auth.example.test"));
    // remote gets the 407 through the proxy, client straight from the local server. Both must
    // return it as a response, without an exception from wait.
    for (ServiceClient* asking : {&remote, &client}) {
        const auto response = wait(AuthApi::create(*asking).authRefreshPost({"r"}));
        EXPECT_EQ(response.statusCode, 407) << asking->baseUrl().toString().toStdString();
        EXPECT_EQ(response.error, QStringLiteral("sign in at the front desk"));
    }
    EXPECT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(wanted.isEmpty());
}

// A proxy that asks for a login none of its settings name gets the vet asked, once while the question
// is open, and then the login the vet gave; a login it refuses is asked for again, and a proxy the vet
// declined is not asked about again. The vet's password reaches the proxy alone.
TEST_F(SystemProxy, AProxyThatAsksForALoginNoSettingNamesGetsTheVetsLogin) {
    const ScopedLogCapture capture;
    const QString target = QStringLiteral("http://auth.example.test/user/profile");
    const CannedResponse asking = CannedResponse::proxyLoginWanted();
    ServiceClient remote = makeClient(QStringLiteral("http://auth.example.test"));
    UserApi remoteApi = UserApi::create(remote);
    storedAccessToken = QStringLiteral("tok");
    ProxyLogins& logins = ProxyLogins::instance();
    QList<QByteArray> wanted;
    QObject::connect(&logins, &ProxyLogins::loginWanted, [&](const QByteArray& address) { wanted.append(address); });
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(proxy.port());
    const auto basic = [](const QByteArray& login) { return "Basic " + login.toBase64(); };

    proxy.on("GET", target, asking);
    EXPECT_THROW(wait(remoteApi.userProfileGet()), ClientException);
    EXPECT_THROW(wait(remoteApi.userProfileGet()), ClientException);
    ASSERT_EQ(wanted, QList<QByteArray>{address}) << "asked once while the question is open";
    EXPECT_EQ(ProxyLogins::nameOf(address), QStringLiteral("127.0.0.1:%1").arg(proxy.port()));

    logins.give(address, {"vet", "typo"});
    // The script still answers every request with a login demand, so the given login is refused.
    // That drops it, leaving loginFor empty, and raises the second question.
    EXPECT_THROW(wait(remoteApi.userProfileGet()), ClientException);
    EXPECT_EQ(proxy.requestsTo(target).last().header("proxy-authorization"), basic("vet:typo"));
    EXPECT_EQ(wanted.size(), 2) << "a refused login is asked for again";
    EXPECT_EQ(logins.loginFor(address), std::nullopt);

    logins.give(address, {"vet", "s3cret"});
    // The list opens with a 407, yet the count stays at 2 because the login just given answers it.
    proxy.on("GET", target, QList<CannedResponse>{asking, CannedResponse::json(200, R"({"id":"via-proxy","email":"e@x.org"})")});
    EXPECT_EQ(wait(remoteApi.userProfileGet()).body->id, std::optional<QString>(QStringLiteral("via-proxy")));
    EXPECT_EQ(proxy.requestsTo(target).last().header("proxy-authorization"), basic("vet:s3cret"));
    EXPECT_EQ(wanted.size(), 2);

    // A login that worked before is refused now, which opens a third question. After it is
    // declined, the next request still fails but raises no signal.
    proxy.on("GET", target, asking);
    EXPECT_THROW(wait(remoteApi.userProfileGet()), ClientException);
    ASSERT_EQ(wanted.size(), 3);
    logins.decline(address);
    EXPECT_THROW(wait(remoteApi.userProfileGet()), ClientException);
    EXPECT_EQ(wanted.size(), 3) << "a declined proxy is asked about again";
    EXPECT_FALSE(capture->text().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(capture->text().contains(QStringLiteral("typo")));
}

} // namespace
