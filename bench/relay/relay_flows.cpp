// The whole application against the services at one address, driven as a vet would, with every HTTP
// request it makes timed from its reply's creation to its finished signal.
//   relay_flows sign-in SERVICE_URL STORAGE   signs in through the login page and keeps the tokens
//   relay_flows flows SERVICE_URL STORAGE     starts with the kept tokens to the dashboard, then goes
//                                             by the gear to account settings until the sessions show
// Each request of the flows is printed as one line, fields split by tabs, after the User-Agent the
// transport gives every request:
//   agent USER_AGENT
//   request FLOW METHOD PATH MILLISECONDS STATUS HEADER...   (each header the request sets, "Name: value")
// Run under scripts/with-keyring.sh with QT_QPA_PLATFORM=offscreen.
#include "app/app.h"
#include "platform/logging.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/common/signed_in_page.h"
#include "screens/login/view/login_form.h"
#include "support/app_fixture.h"
#include "support/wait.h"

#include <QApplication>
#include <QChildEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <stdexcept>
#include <unordered_map>
#include <vector>

using namespace corvane;
using namespace corvane::test;
using Clock = std::chrono::steady_clock;

namespace {

struct TimedRequest {
    QString flow;
    QByteArray method;
    QString path;
    double milliseconds;
    int status;
    QList<QByteArray> headers;
};

// Every reply any network manager of the process makes, from the moment it is made (its parent, the
// manager, is told of it before the request is sent) to the manager's finished signal, which Qt
// emits before the reply's other listeners hear of it.
class RequestClock : public QObject {
public:
    void noteChild(QNetworkAccessManager* manager, QObject* child) {
        _started[child] = Clock::now();
        connect(manager, &QNetworkAccessManager::finished, this, &RequestClock::finished, Qt::UniqueConnection);
    }
    void forget(QObject* child) { _started.erase(child); }

    void startFlow(QString name) { _flow = std::move(name); }
    const std::vector<TimedRequest>& requests() const { return _requests; }

    // A manager's other children are no replies; a reply still here has not finished.
    bool idle() const {
        return std::none_of(_started.begin(), _started.end(), [](const auto& entry) { return qobject_cast<QNetworkReply*>(entry.first); });
    }

private:
    void finished(QNetworkReply* reply) {
        const auto started = _started.find(reply);
        if (started == _started.end())
            return;
        const std::chrono::duration<double, std::milli> took = Clock::now() - started->second;
        _started.erase(started);
        QList<QByteArray> headers;
        for (const QByteArray& name : reply->request().rawHeaderList())
            headers << name + ": " + reply->request().rawHeader(name);
        _requests.push_back({_flow, methodOf(*reply), reply->url().path(), took.count(),
                             reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), headers});
    }

    static QByteArray methodOf(const QNetworkReply& reply) {
        switch (reply.operation()) {
        case QNetworkAccessManager::GetOperation:
            return "GET";
        case QNetworkAccessManager::HeadOperation:
            return "HEAD";
        case QNetworkAccessManager::PostOperation:
            return "POST";
        case QNetworkAccessManager::PutOperation:
            return "PUT";
        case QNetworkAccessManager::DeleteOperation:
            return "DELETE";
        default:
            return reply.request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        }
    }

    std::unordered_map<QObject*, Clock::time_point> _started;
    std::vector<TimedRequest> _requests;
    QString _flow;
};

// The application object, seeing every event first: a reply is the manager's child the moment it is made.
class TimedApplication : public QApplication {
public:
    TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    RequestClock clock;

    bool notify(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            if (auto* manager = qobject_cast<QNetworkAccessManager*>(receiver))
                noteChildOf(manager, static_cast<QChildEvent*>(event));
        return QApplication::notify(receiver, event);
    }

private:
    void noteChildOf(QNetworkAccessManager* manager, QChildEvent* event) {
        if (event->added())
            clock.noteChild(manager, event->child());
        else
            clock.forget(event->child());
    }
};

// Runs the event loop as the application's own does, blocked until something happens: QTest's waits
// sleep between their turns, and an answer arriving meanwhile would wait for the sleep to end.
template <typename Condition>
bool runUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

bool reaches(App& app, const QString& location) {
    return runUntil([&] { return app.router().location() == location; });
}

void require(bool held, const char* what) {
    if (!held)
        throw std::runtime_error(what);
}

DotEnv servicesAt(const QString& url) {
    DotEnv env;
    env.loadFromText(QStringLiteral("AUTH_API_URL=%1\nUSER_API_URL=%1\nUPDATE_FEED_URL=%1/appcast.xml\n").arg(url),
                     QStringLiteral("relay bench"));
    return env;
}

std::unique_ptr<App> startApp(const DotEnv& env, const QString& storage) {
    auto app = std::make_unique<App>(env, storage);
    app->show();
    QApplication::setActiveWindow(&app->window());
    return app;
}

void signIn(App& app) {
    require(reaches(app, QStringLiteral("/login")), "the login page");
    auto* email = AppHarness::find<QLineEdit>(app, LoginForm::emailInputKey);
    auto* password = AppHarness::find<QLineEdit>(app, LoginForm::passwordInputKey);
    QTest::keyClicks(email, QStringLiteral("vet@corvane.test"));
    QTest::keyClicks(password, QStringLiteral("VetPassword1"));
    drain();
    QTest::keyClick(password, Qt::Key_Return);
    require(reaches(app, QStringLiteral("/")), "the dashboard");
}

bool sessionsShown(App& app) {
    auto* list = AppHarness::find<QWidget>(app, AuthSessionList::listKey);
    return list && list->isVisible();
}

// A flow ends once its page is there and nothing it asked for is still on its way.
void finishFlow(const RequestClock& clock, const char* what) {
    require(runUntil([&] { return clock.idle(); }), what);
}

void runFlows(const DotEnv& env, const QString& storage, RequestClock& clock) {
    clock.startFlow(QStringLiteral("start-up"));
    auto app = startApp(env, storage);
    require(reaches(*app, QStringLiteral("/")), "the dashboard from the kept tokens");
    // Until then the gear would lead back to the dashboard, where the sign-in's redirect still points.
    require(runUntil([&] { return std::holds_alternative<authentication_state::Authenticated>(app->authenticationBloc()->state()); }),
            "the signed-in state");
    finishFlow(clock, "the dashboard's requests");
    clock.startFlow(QStringLiteral("settings"));
    auto* gear = AppHarness::find<QToolButton>(*app, SignedInPage::settingsButtonKey);
    require(gear, "the gear on the dashboard");
    QTest::mouseClick(gear, Qt::LeftButton);
    require(reaches(*app, QStringLiteral("/account-settings")), "account settings");
    require(runUntil([&] { return sessionsShown(*app); }), "the sessions");
    finishFlow(clock, "account settings' requests");
}

// As the transport writes it, for a baseline that sends what the application sends.
QByteArray transportsUserAgent() {
    return "Corvane/" CORVANE_VERSION " (" + QSysInfo::prettyProductName().toUtf8() + ')';
}

void print(const std::vector<TimedRequest>& requests) {
    std::printf("agent\t%s\n", transportsUserAgent().constData());
    for (const TimedRequest& request : requests) {
        std::printf("request\t%s\t%s\t%s\t%.3f\t%d", qPrintable(request.flow), request.method.constData(),
                    qPrintable(request.path), request.milliseconds, request.status);
        for (const QByteArray& header : request.headers)
            std::printf("\t%s", header.constData());
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    // As the application's own main sets it up.
    mallopt(M_ARENA_MAX, 1);
    logging::attachConsole();
    logging::routeQtMessages();
    TimedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    if (argc != 4) {
        std::fprintf(stderr, "usage: relay_flows sign-in|flows SERVICE_URL STORAGE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const DotEnv env = servicesAt(QString::fromLocal8Bit(argv[2]));
    const QString storage = QString::fromLocal8Bit(argv[3]);
    try {
        if (mode == u"sign-in") {
            auto app = startApp(env, storage);
            signIn(*app);
            finishFlow(application.clock, "the dashboard's requests");
            return 0;
        }
        runFlows(env, storage, application.clock);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "relay_flows: did not reach %s\n", failure.what());
        return 1;
    }
    print(application.clock.requests());
    return 0;
}
