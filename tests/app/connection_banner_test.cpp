/*
 * Checks what the application tells the user when its service, or something on the way to it, does
 * not answer: the banner with its Retry, the proxy login dialog, the reason given after a forced
 * sign-out, and the wait of a stored session. Tests script a local server or proxy to fail, start
 * the application, act through its window and read the notice bar; then they change the script to
 * let the service return. One test drives ServiceWatch and ServiceReachability alone to measure
 * the waits between probes. The server's script and its record of requests last for a whole test,
 * so loops over cases script answers anew and count from a base.
 */
#include "app/app.h"
#include "platform/log_capture.h"
#include "platform/net/system_proxy.h"
#include "platform/widgets/notice_bar.h"
#include "platform/widgets/proxy_login_dialog.h"
#include "platform/widgets/snack_bar.h"
#include "screens/account_settings/view/name_settings.h"
#include "screens/common/confirm_dialog.h"
#include "screens/login/view/login_form.h"
#include "screens/session/connection_banner.h"
#include "screens/session/service_watch.h"
#include "support/form_fixture.h"
#include "support/app_fixture.h"
#include "support/domain_fixture.h"
#include "support/tls_server.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

const QString unreachableText = QStringLiteral("Cannot reach the service.");
// Carries the names as well, for the test that edits the display name and for those that sign in
// fully.
const char* vetWithName = R"({"id":"u1","email":"vet@x.org","displayName":"Doc","firstName":"Ann","lastName":"Lee"})";

// The whole application against a scripted service that can stop answering.
class ConnectionFixture : public RepositoryFixture {
public:
    // Tokens are stored before startApp(), so that the start-up look-up finds them. The profile
    // answer is left to the caller, who must script it first when starting with tokens.
    App& start(TransferLimits limits = {}, bool withStoredTokens = false) {
        _harness = std::make_unique<AppHarness>(server.baseUrl(), storageService, limits, QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"));
        if (withStoredTokens)
            storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        _app = _harness->startApp();
        return *_app;
    }
    App& startSignedIn() {
        _harness = std::make_unique<AppHarness>(server.baseUrl(), storageService, TransferLimits{},
                                                QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"));
        storeTokens(vetAccessToken(), refreshTokenFor("s1"));
        server.on("GET", "/user/profile", CannedResponse::json(200, vetWithName));
        server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
        _app = _harness->startApp();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the application.
        EXPECT_TRUE(AppHarness::reaches(*_app, QStringLiteral("/")));
        EXPECT_TRUE(waitUntil([&] { return std::holds_alternative<authentication_state::Authenticated>(_app->authenticationBloc()->state()); }));
        pump(350ms);
        return *_app;
    }
    App& app() { return *_app; }
    bool reaches(const QString& location) { return AppHarness::reaches(*_app, location); }
    template <typename Widget>
    Widget* find(const QString& key) const {
        return AppHarness::find<Widget>(*_app, key);
    }
    NoticeBar* bar() const { return find<NoticeBar>(NoticeBar::noticeBarKey); }
    // An empty string stands for both a missing and a hidden bar, so a test can wait for the
    // notice to go without caring which it is.
    QString notice() const { return bar() && bar()->isVisible() ? bar()->text() : QString(); }
    void signInWith(const QString& email, const QString& password) {
        typeInto(find<QLineEdit>(LoginForm::emailInputKey), email);
        typeInto(find<QLineEdit>(LoginForm::passwordInputKey), password);
        QTest::mouseClick(find<QPushButton>(LoginForm::loginButtonKey), Qt::LeftButton);
    }

private:
    std::unique_ptr<AppHarness> _harness;
    std::unique_ptr<App> _app;
};

// The desktop's proxy setting, while it lives.
class ProxySetting {
public:
    // Remembers the old value before overwriting it. The variable is set before the factory is
    // installed, so the factory finds the new address whenever it reads the environment.
    ProxySetting(const char* variable, const QUrl& address) : _variable(variable), _saved(qgetenv(variable)) {
        qputenv(variable, address.toString().toUtf8());
        SystemProxyFactory::install();
    }
    ~ProxySetting() {
        QNetworkProxyFactory::setApplicationProxyFactory(nullptr);
        // qgetenv returns a null array for a variable that was not set, and that is told apart
        // from one set to nothing: the first is unset again, the second put back as it was.
        _saved.isNull() ? qunsetenv(_variable) : qputenv(_variable, _saved);
    }
    // A copy would restore the environment a second time, possibly while the original is still in
    // use.
    ProxySetting(const ProxySetting&) = delete;
    ProxySetting& operator=(const ProxySetting&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* _variable;
    QByteArray _saved;
};

} // namespace

// The Part's own message still shows; the banner stays until the service answers anything, and its
// Retry asks the service with no credentials.
TEST_F(ConnectionFixture, AnUnansweredRequestShowsTheBannerUntilTheServiceAnswers) {
    struct Case {
        const char* name;
        CannedResponse answer;
    };
    // The two ways to get no answer: the connection breaks while the answer is being sent, and
    // nothing comes until the time limit runs out.
    const Case cases[] = {
        {"the connection lost", CannedResponse::closingMidAnswer()},
        {"the time-out", CannedResponse::silent()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/auth/login", c.answer);
        // Retry asks with HEAD on "/", which stays silent at first, so the first press cannot
        // clear the banner.
        server.on("HEAD", "/", CannedResponse::silent());
        // Short limits let a silent request fail after about 300 ms instead of holding up the
        // test.
        start({.timeout = 300ms, .deadline = 2s});
        ASSERT_TRUE(reaches(QStringLiteral("/login")));
        signInWith(QStringLiteral("vet@x.org"), QStringLiteral("Secret-pass-1"));
        ASSERT_TRUE(waitUntil([&] { return notice() == unreachableText; }));
        EXPECT_EQ(bar()->button()->text(), QStringLiteral("Retry"));
        EXPECT_TRUE(waitUntil([&] { return snackBarText(&app().window()) == QStringLiteral("Authentication Failure"); }));

        const qsizetype askedBefore = server.requestsTo(QStringLiteral("/")).size();
        QTest::mouseClick(bar()->button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/")).size() == askedBefore + 1; }));
        // Longer than the 300 ms limit, so the first Retry has failed by now and the notice is
        // seen to outlast it.
        pump(500ms);
        EXPECT_EQ(notice(), unreachableText) << "no answer yet";

        // An error status will do: 503 shows that the service can be reached, which is all the
        // banner is about.
        server.on("HEAD", "/", CannedResponse::json(503, ""));
        QTest::mouseClick(bar()->button(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return notice().isEmpty(); })) << "any answer will do";
        const QList<RecordedRequest> asked = server.requestsTo(QStringLiteral("/"));
        // Exactly one request for each of the two presses; a probe that nobody asked for would
        // make it more.
        ASSERT_EQ(asked.size(), askedBefore + 2);
        EXPECT_EQ(asked.back().method, QByteArray("HEAD"));
        EXPECT_FALSE(asked.back().hasHeader("authorization"));
    }
}

// What stands in the way of a sign-in is said as such, not the service to be unreachable: a
// certificate that is not trusted, a proxy that will not carry the request without a login. The
// Part's own message still shows, and nothing of the sign-in reaches the service.
TEST_F(ConnectionFixture, WhatStandsInTheWayIsSaidAsSuch) {
    // A real TLS server whose certificate the application has no reason to trust; received stays
    // empty as long as no request gets through.
    TlsServer untrusted;
    ScriptedHttpServer proxy;
    const CannedResponse asking = CannedResponse::proxyLoginWanted();
    // An https address is reached by asking the proxy for a tunnel, so the proxy sees CONNECT with
    // host and port, never the sign-in itself.
    proxy.on("CONNECT", QStringLiteral("auth.clinic.test:443"), asking);
    const ProxySetting setting("https_proxy", proxy.baseUrl());
    const struct {
        const char* name;
        QUrl service;
        QString notice;
        // True when the case went wrong. For the certificate that means something arrived at the
        // server; for the proxy the sense is turned round, and it means the proxy was never asked,
        // so the notice would have come from elsewhere.
        std::function<bool()> reached;
    } cases[] = {
        {"an untrusted certificate", untrusted.baseUrl(), QStringLiteral("The service's certificate is not trusted."),
         [&] { return !untrusted.received.isEmpty(); }},
        {"a proxy that asks for a login", QUrl(QStringLiteral("https://auth.clinic.test")),
         QStringLiteral("The proxy refused the connection."),
         [&] { return proxy.requestsTo(QStringLiteral("auth.clinic.test:443")).isEmpty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own service address, so it builds its own harness and does not use the
        // fixture's start().
        AppHarness harness(c.service, storageService, TransferLimits{}, QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\n"));
        const auto app = harness.startApp();
        ASSERT_TRUE(AppHarness::reaches(*app, QStringLiteral("/login")));
        typeInto(AppHarness::find<QLineEdit>(*app, LoginForm::emailInputKey), QStringLiteral("vet@x.org"));
        typeInto(AppHarness::find<QLineEdit>(*app, LoginForm::passwordInputKey), QStringLiteral("Secret-pass-1"));
        QTest::mouseClick(AppHarness::find<QPushButton>(*app, LoginForm::loginButtonKey), Qt::LeftButton);
        const auto shownNotice = [&] {
            auto* notices = AppHarness::find<NoticeBar>(*app, NoticeBar::noticeBarKey);
            return notices && notices->isVisible() ? notices->text() : QString();
        };
        EXPECT_TRUE(waitUntil([&] { return shownNotice() == c.notice; })) << shownNotice().toStdString();
        EXPECT_TRUE(waitUntil([&] { return SnackBar::of(&app->window()).text() == QStringLiteral("Authentication Failure"); }));
        EXPECT_FALSE(c.reached()) << "the sign-in reached the service, or the proxy was never asked";
    }
}

// A proxy that asks for a login none of its settings name has the vet asked for one, by keyboard, in
// a dialog naming the proxy: the login given retries at once and goes with the requests after it;
// Escape declines, and that proxy is not asked about again.
TEST_F(ConnectionFixture, AProxyThatAsksForALoginHasTheVetAskedOnce) {
    // Plain http goes through a proxy without a tunnel: the proxy receives the full address, which
    // is why its answers are scripted under whole URLs. The env text below has to allow clear text
    // for this.
    const QString service = QStringLiteral("http://auth.clinic.test");
    const CannedResponse asking = CannedResponse::proxyLoginWanted();
    const struct {
        const char* name;
        bool answered;
    } cases[] = {{"a login given", true}, {"declined", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer proxy;
        const ProxySetting setting("http_proxy", proxy.baseUrl());
        proxy.on("POST", service + QStringLiteral("/auth/login"), asking);
        // Answers in turn: the first HEAD is asked for a login, the second is let through.
        proxy.on("HEAD", service + QStringLiteral("/"), QList<CannedResponse>{asking, CannedResponse::text(200, "")});
        AppHarness harness(QUrl(service), storageService, TransferLimits{},
                           QStringLiteral("IDLE_SIGN_OUT_MINUTES=0\nALLOW_CLEAR_TEXT_HTTP=true\n"));
        const auto app = harness.startApp();
        ASSERT_TRUE(AppHarness::reaches(*app, QStringLiteral("/login")));
        typeInto(AppHarness::find<QLineEdit>(*app, LoginForm::emailInputKey), QStringLiteral("vet@x.org"));
        auto* password = AppHarness::find<QLineEdit>(*app, LoginForm::passwordInputKey);
        typeInto(password, QStringLiteral("Secret-pass-1"));
        QTest::keyClick(password, Qt::Key_Return);

        ProxyLoginDialog* dialog = nullptr;
        // The assignment inside the condition is meant: it keeps the dialog found by the poll that
        // succeeded.
        ASSERT_TRUE(waitUntil([&] { return (dialog = app->window().findChild<ProxyLoginDialog*>()); })) << "the proxy was asked " << proxy.requests().size() << " times";
        // The user field must have the focus by itself, since all that follows is done by
        // keyboard.
        EXPECT_TRUE(waitUntil([&] { return dialog->isVisible() && QApplication::focusWidget() == dialog->findChild<QLineEdit*>(ProxyLoginDialog::userInputKey); }));
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("proxyLogin_question"))->text(),
                  QStringLiteral("The proxy 127.0.0.1:%1 asks for a login.").arg(proxy.port()));
        // Turns null when the dialog is deleted, so the wait below is for its end and not merely
        // for its being hidden.
        const QPointer<ProxyLoginDialog> open = dialog;
        if (c.answered) {
            typeInto(QApplication::focusWidget(), QStringLiteral("vet"));
            // Return in the user field moves on to the password field, so the next text goes to
            // whatever then has the focus; the second Return submits.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            typeInto(QApplication::focusWidget(), QStringLiteral("s3cret"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return !open; })) << "the dialog closes";

        if (c.answered) {
            // Two requests in all: the one refused for want of a login and its repeat with one.
            EXPECT_TRUE(waitUntil([&] { return proxy.requestsTo(service + QStringLiteral("/")).size() == 2; })) << "retried at once";
            // Basic authentication is the user and password joined by a colon, in base64.
            EXPECT_EQ(proxy.requestsTo(service + QStringLiteral("/")).last().header("proxy-authorization"),
                      "Basic " + QByteArray("vet:s3cret").toBase64());
            const auto notices = [&] { return AppHarness::find<NoticeBar>(*app, NoticeBar::noticeBarKey); };
            EXPECT_TRUE(waitUntil([&] { return !notices() || !notices()->isVisible(); })) << "the proxy carries it now";
        } else {
            // Signs in again after declining. The proxy's second sign-in request proves that the
            // question could have come up anew, and the 300 ms after it give a dialog time to
            // appear.
            QTest::keyClick(AppHarness::find<QPushButton>(*app, LoginForm::loginButtonKey), Qt::Key_Space);
            EXPECT_TRUE(waitUntil([&] { return proxy.requestsTo(service + QStringLiteral("/auth/login")).size() == 2; }));
            pump(300ms);
            EXPECT_EQ(app->window().findChild<ProxyLoginDialog*>(), nullptr) << "asked about again";
        }
    }
}

// Tries both requests that can end a session here, each once lost and once refused, as the two
// causes are worded differently.
TEST_F(ConnectionFixture, ASignOutCausedByAFailureSaysWhy) {
    const QString notReached = QStringLiteral("You were signed out because the service could not be reached.");
    const QString refused = QStringLiteral("You were signed out because the service refused the session.");
    struct Case {
        const char* name;
        CannedResponse sessionsAnswer;
        // Empty when the session list alone ends the session; otherwise the answer the profile
        // gives once it is read again after a save.
        std::optional<CannedResponse> profileReread;
        QString said;
    };
    const std::vector<Case> cases{
        {"the session list lost", CannedResponse::closingMidAnswer(), std::nullopt, notReached},
        {"the session list refused", CannedResponse::json(401, ""), std::nullopt, refused},
        {"the profile re-read lost", CannedResponse::json(200, "[]"), CannedResponse::closingMidAnswer(), notReached},
        {"the profile re-read refused", CannedResponse::json(200, "[]"), CannedResponse::json(401, ""), refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSignedIn();
        // Scripted before the navigation, because opening the page is what loads the list.
        server.on("GET", "/auth/sessions", c.sessionsAnswer);
        app().router().go(QStringLiteral("/account-settings"));
        if (c.profileReread) {
            // Replaced only after startSignedIn(), which needs a good profile. The PUT succeeds,
            // so it is the reading after it that meets the failure.
            server.on("GET", "/user/profile", *c.profileReread);
            server.on("PUT", "/user/profile", CannedResponse::json(200, vetWithName));
            QToolButton* edit = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (edit = find<QToolButton>(NameSettings::editButtonKey)); }));
            QTest::mouseClick(edit, Qt::LeftButton);
            drain();
            typeInto(find<QLineEdit>(NameSettings::displayNameInputKey), QStringLiteral("x"));
            QTest::mouseClick(find<QPushButton>(NameSettings::saveButtonKey), Qt::LeftButton);
            ConfirmDialog* question = nullptr;
            // Saving asks for confirmation first, and the change is not sent until that is given.
            ASSERT_TRUE(waitUntil([&] { return (question = app().window().findChild<ConfirmDialog*>()); }));
            QTest::mouseClick(question->findChild<QPushButton*>(ConfirmDialog::confirmButtonKey), Qt::LeftButton);
        }
        ASSERT_TRUE(reaches(QStringLiteral("/login")));
        EXPECT_TRUE(waitUntil([&] { return notice() == c.said; }));
        // The notice must still stand after a pause, unlike a passing message.
        pump(300ms);
        EXPECT_EQ(notice(), c.said) << "it lasts";
        // The form already holds the address of the user who was signed out.
        EXPECT_EQ(find<QLineEdit>(LoginForm::emailInputKey)->text(), QStringLiteral("vet@x.org"));
        typeInto(find<QLineEdit>(LoginForm::emailInputKey), QStringLiteral("v"));
        EXPECT_EQ(notice(), QString()) << "until the form is edited";
    }
}

// While a service does not answer it is asked again, ever less often up to a longest wait, and not
// at all once every service answers.
TEST(ServiceWatch, AsksAgainWithWaitsThatDoubleUpToTheLongest) {
    ServiceReachability reachability;
    std::vector<std::chrono::steady_clock::time_point> asked;
    bool answers = false;
    // Stands in for a request: it notes the time and reports the outcome before returning, so each
    // failure leads to the next wait.
    reachability.setProbe(QStringLiteral("auth"), [&] {
        asked.push_back(std::chrono::steady_clock::now());
        if (answers)
            reachability.noteAnswered(QStringLiteral("auth"));
        else
            reachability.noteUnreachable(QStringLiteral("auth"));
    });
    const ServiceWatch watch(reachability, {.firstProbeWait = 25ms, .longestProbeWait = 50ms});
    // Taken before the failure is reported, so the first measured wait is never shorter than the
    // real one.
    const auto failed = std::chrono::steady_clock::now();
    reachability.noteUnreachable(QStringLiteral("auth"));
    // A second report of the same failure must not start a second run of probes; two runs would
    // put times close together and break the lower bound below.
    reachability.noteUnreachable(QStringLiteral("auth"));
    ASSERT_TRUE(waitUntil([&] { return asked.size() >= 7; }, 20s));
    // The first wait is 25 ms, doubling gives 50 ms, and there the longest wait holds it.
    const std::chrono::milliseconds least[] = {25ms, 50ms, 50ms, 50ms, 50ms, 50ms, 50ms};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // The first probe is measured from the failure, the others from the probe before.
        const auto wait = asked[i] - (i == 0 ? failed : asked[i - 1]);
        // Qt's coarse timers may fire up to 5 % early.
        EXPECT_GE(wait, least[i] * 9 / 10);
        // Doubling on past the longest wait would make the last one 1.6 s.
        EXPECT_LT(wait, 800ms);
    }
    // The next probe reports an answer, which must end the asking.
    answers = true;
    ASSERT_TRUE(waitUntil([&] { return reachability.allAnswer(); }, 5s));
    const std::size_t whenAnswered = asked.size();
    // Six times the longest wait, so a watch still running would have asked again.
    pump(300ms);
    EXPECT_EQ(asked.size(), whenAnswered) << "asked while every service answers";
}

// A vet whose tokens are kept starts while the service is down: nothing of the sign-in is tried again
// while it stays down, the login page stays, and the service's return signs in once, unasked while
// nothing was typed; Retry is busy until it hears, then says what it heard.
TEST_F(ConnectionFixture, TheStoredSessionWaitsOnTheLoginPageAndSignsInOnceTheServiceAnswers) {
    const QString stillSignedIn = QStringLiteral("Cannot reach the service. You are still signed in on this computer.");
    // typed puts another address into the login form while the service is down; pressRetry uses
    // the button instead of waiting for the watch.
    struct Case {
        const char* name;
        bool typed;
        bool pressRetry;
    };
    const Case cases[] = {
        {"unasked", false, false},
        {"by Retry", false, true},
        {"by Retry, after typing", true, true},
        {"typing keeps it waiting", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/user/profile", CannedResponse::hangingUp());
        server.on("HEAD", "/", CannedResponse::hangingUp());
        // The server's record runs on through the cases, so each counts from what was there when
        // it began.
        const qsizetype profileReadsBefore = server.requestsTo(QStringLiteral("/user/profile")).size();
        const auto profileReads = [&] { return server.requestsTo(QStringLiteral("/user/profile")).size() - profileReadsBefore; };
        const ScopedLogCapture capture;
        const auto logged = [&](const char* logger, const char* line) {
            return capture->messagesOf(QString::fromLatin1(logger)).count(QString::fromLatin1(line));
        };
        // Without Retry the waits stop growing at 100 ms, so the service's return is soon noticed.
        // With Retry they go on doubling from 50 ms, so the watch's own probes become rare and
        // leave the work to the button.
        start({.firstProbeWait = 50ms, .longestProbeWait = c.pressRetry ? 10min : 100ms}, true);
        QStringList visited;
        QObject::connect(&app().router(), &Router::pageShown, [&] { visited << app().router().location(); });
        ASSERT_TRUE(reaches(QStringLiteral("/login")));
        ASSERT_TRUE(waitUntil([&] { return notice() == stillSignedIn; }));
        if (c.typed)
            typeInto(find<QLineEdit>(LoginForm::emailInputKey), QStringLiteral("other@x.org"));
        const qsizetype asked = server.requestsTo(QStringLiteral("/")).size();
        if (c.pressRetry) {
            QTest::mouseClick(bar()->button(), Qt::LeftButton);
            // Read straight after the click, before the event loop can bring an outcome.
            EXPECT_TRUE(bar()->isBusy()) << "Retry shows that it is trying";
            ASSERT_TRUE(waitUntil([&] { return !bar()->isBusy(); }));
            EXPECT_EQ(notice(), stillSignedIn) << "and then what it heard";
        }
        // Three more probes, or one with Retry, make sure the service was asked again while down;
        // the counts below would prove nothing if it had not been.
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/")).size() >= asked + (c.pressRetry ? 1 : 3); }));
        // The single read is the one made at start-up.
        EXPECT_EQ(profileReads(), 1) << "the sign-in ran again while the service was down";
        EXPECT_EQ(logged("AuthenticationBloc", "tokens found in shared prefs"), 1);
        EXPECT_EQ(logged("ConnectionBanner", "Signing in again from the stored tokens"), 0);

        // Even 404 counts as an answer: the probe asks whether the service is there, not whether
        // the page is.
        server.on("HEAD", "/", CannedResponse::json(404, ""));
        server.on("GET", "/user/profile", CannedResponse::json(200, vetWithName));
        if (c.pressRetry)
            QTest::mouseClick(bar()->button(), Qt::LeftButton);
        // With something typed and no Retry the banner goes but nobody is signed in, since
        // changing the page would throw away what was typed. The case ends here, as the checks
        // after it expect a sign-in.
        if (c.typed && !c.pressRetry) {
            EXPECT_TRUE(waitUntil([&] { return notice().isEmpty(); })) << "the banner goes once the service answers";
            pump(500ms);
            EXPECT_EQ(app().router().location(), QStringLiteral("/login"));
            EXPECT_EQ(find<QLineEdit>(LoginForm::emailInputKey)->text(), QStringLiteral("other@x.org"));
            EXPECT_EQ(profileReads(), 1);
            continue;
        }
        ASSERT_TRUE(reaches(QStringLiteral("/")));
        // The read at start-up and one more after the service's return; a third would mean that
        // the sign-in ran twice.
        EXPECT_EQ(profileReads(), 2);
        EXPECT_EQ(logged("ConnectionBanner", "Signing in again from the stored tokens"), 1);
        EXPECT_TRUE(waitUntil([&] { return notice().isEmpty(); }));
        // Compared from the first login page onwards, because pages shown before it depend on the
        // start. After it comes the dashboard and nothing else, so the sign-in did not bounce
        // between pages.
        EXPECT_EQ(visited.mid(visited.indexOf(QStringLiteral("/login"))), QStringList({"/login", "/"}))
            << visited.join(' ').toStdString();
    }
}
