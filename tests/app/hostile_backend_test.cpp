/*
 * Runs the application against a scripted server whose answer to one request is broken, oversized
 * or late, and checks where it ends up, what it logs and which tokens stay stored. A parameterised
 * test hands the answer its operation expects to a table entry, which makes the bad one from it.
 * That answer is held until the test has seen the event loop still turning, then released. Routes
 * and stored tokens must be in place before the first call of app(), which starts the application.
 * Two further tests put the fault inside the access token instead.
 */
#include "support/app_fixture.h"
#include "support/domain_fixture.h"
#include "support/form_fixture.h"
#include "app/app.h"
#include "backend_api/service_client.h"
#include "platform/log_capture.h"
#include "platform/widgets/scaffold.h"
#include "screens/account_settings/view/name_settings.h"
#include "screens/account_settings/view/auth_session_list.h"
#include "screens/common/signed_in_page.h"
#include "screens/login/login_page.h"
#include "screens/login/view/login_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace corvane;
using namespace corvane::test;
using namespace authentication_state;
using namespace std::chrono_literals;

namespace {

const QByteArray vetProfile = R"({"id":"u1","email":"vet@x.org"})";
const QString goodPassword = QStringLiteral("Abcdefg1");

// The expiry lies in 2001, so an application started with this token has to refresh it before it
// can fetch the user. The other claims are ordinary, which leaves the expiry as the reason for the
// refresh.
QString expiredAccessToken() {
    return makeToken({{"exp", 1000000000}, {"sub", "u1"}, {"realm_access", {{"roles", {"VET"}}}}, {"role", "ADMIN"}});
}

// About ten megabytes of valid JSON that is no answer of these services: a list of long strings.
QByteArray tenMegabytesOfJson() {
    // An item is 998 letters and two quotes, 1000 bytes, and each further one adds 1001 with its
    // comma. The loop therefore stops at 9991 items, and with the closing bracket the list is
    // 10,000,992 bytes long.
    const QByteArray item = '"' + QByteArray(998, 'x') + '"';
    QByteArray list = "[" + item;
    while (list.size() < 10'000'000)
        list += ',' + item;
    return list + ']';
}

// The brackets balance, so these 200,000 bytes are valid JSON and only the depth is unusual. A
// parser or destructor that recurses once per level would need a hundred thousand stack frames.
QByteArray nestedHundredThousandDeep() { return QByteArray(100'000, '[') + QByteArray(100'000, ']'); }

// An empty list padded with 64 MiB of blanks, packed as Content-Encoding "deflate" (a zlib stream,
// which qCompress writes after four bytes of length) into some 64 KiB.
CannedResponse packedBlanks() {
    CannedResponse packed = CannedResponse::json(200, qCompress('[' + QByteArray(64 * 1024 * 1024, ' ') + ']').mid(4));
    // The label makes the client unpack the body. Without it the packed bytes themselves would be
    // read as the answer and fail as malformed too, so the test would pass without reaching the
    // unpacking.
    packed.contentEncoding = "deflate";
    return packed;
}

// The expected answer with a byte sequence that is not UTF-8 inside its first text value.
QByteArray withInvalidUtf8(const QByteArray& fitting) {
    QByteArray spoiled = fitting;
    // Finds a colon directly followed by a quote, so the fitting answer must be compact JSON with
    // at least one text value. In vetProfile the match is at 5 and the bytes go in at 7, just
    // before u1. In the sign-out answer the value true is passed over and the session id is
    // spoiled.
    const qsizetype firstText = spoiled.indexOf(":\"");
    Q_ASSERT(firstText >= 0);
    // C3 opens a two-byte sequence, but 28 is a plain "(" and cannot continue it. The bytes land
    // inside the quotes, so the JSON structure around them stays intact.
    return spoiled.insert(firstText + 2, "\xC3\x28");
}

// A tenth of the product's, so that a test of an answer that never comes waits seconds, not half a
// minute; still long enough for every other answer, held while the test works the page, to arrive
// within it on a loaded machine.
constexpr TransferLimits testLimits{.timeout = 3s, .deadline = 20s};

// One way for a backend to misbehave, made from the answer that the operation expects.
struct HostileAnswer {
    // Also serves as the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. They receive the
    // fitting answer and may ignore it; testLimits is usable in them because it is a constant at
    // namespace scope.
    CannedResponse (*make)(const QByteArray& fitting);
    // How the failure that it causes begins in the log, when the operation cannot use the answer.
    const char* failure;
    // How long the application may take to give up.
    std::chrono::milliseconds settlesWithin;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const HostileAnswer& answer, std::ostream* out) { *out << answer.name; }

// The expected log text separates a transfer that failed (ClientException) from an answer that
// arrived but could not be used (MalformedResponseError). In the last entry the answer is delayed
// by 3 + 10 = 13 s while the application must settle within 3 + 5 = 8 s, so it has to give up by
// its own time-out and not by receiving the answer.
const HostileAnswer hostileAnswers[] = {
    {"TruncatedThenClosed", [](const QByteArray& fitting) { return CannedResponse::json(200, fitting).truncated(); },
     "ClientException: ", 10s},
    {"TenMegabytesOfJson", [](const QByteArray&) { return CannedResponse::json(200, tenMegabytesOfJson()); },
     "MalformedResponseError: ", 20s},
    {"NestedHundredThousandDeep", [](const QByteArray&) { return CannedResponse::json(200, nestedHundredThousandDeep()); },
     "MalformedResponseError: ", 10s},
    {"InvalidUtf8", [](const QByteArray& fitting) { return CannedResponse::json(200, withInvalidUtf8(fitting)); },
     "MalformedResponseError: ", 10s},
    {"HtmlPage",
     [](const QByteArray&) {
         // The status is 200 in spite of the page's text, so the failure has to come from reading
         // the body, not from the status code.
         return CannedResponse{200, "<!DOCTYPE html><html><body><h1>Service Unavailable</h1></body></html>", "text/html"};
     },
     "MalformedResponseError: ", 10s},
    {"PackedPastTheCap", [](const QByteArray&) { return packedBlanks(); }, "MalformedResponseError: ", 10s},
    {"PastTheTimeOut",
     [](const QByteArray& fitting) { return CannedResponse::json(200, fitting).after(testLimits.timeout + 10s); },
     "ClientException: Connection timed out", testLimits.timeout + 5s},
};

// The whole application against a scripted server.
class HostileBackendFixture : public RepositoryFixture {
public:
    // Starts the application on the first call and returns the same one afterwards. The helpers
    // below that go through it can therefore be what starts it, as signedIn() and reaches() are in
    // several tests.
    App& app() {
        if (!_app)
            _app = harness.startApp();
        return *_app;
    }
    bool reaches(const QString& location, std::chrono::milliseconds timeout = 10s) {
        return AppHarness::reaches(app(), location, timeout);
    }
    template <typename Widget>
    Widget* find(const QString& key) {
        return AppHarness::find<Widget>(app(), key);
    }
    bool signedIn() {
        return waitUntil([&] { return std::holds_alternative<Authenticated>(app().authenticationBloc()->state()); });
    }

    // Null while another page is shown. A caller that dereferences the result at once relies on
    // the login page being current; one that may run earlier has to check it first.
    std::shared_ptr<LoginBloc> loginBloc() {
        auto* page = qobject_cast<LoginPage*>(app().router().currentPage());
        return page ? page->bloc() : nullptr;
    }
    // The login page takes typing, and its state holder follows it.
    bool loginPageTakesInput(const QString& email) {
        // Compares the state holder's value, not the field's text, so it proves that an edit still
        // travels from the widget to the state. A missing field gives false rather than a crash.
        auto* field = find<QLineEdit>(LoginForm::emailInputKey);
        if (!field)
            return false;
        field->clear();
        typeInto(field, email);
        return waitUntil([&] { return loginBloc() && loginBloc()->state().email.value() == email; });
    }
    // A failed ASSERT in here leaves only this helper, not the calling test. The callers therefore
    // go on to wait for an effect of the sign-in, and that wait fails in turn.
    void signInThroughTheForm() {
        ASSERT_TRUE(reaches(QStringLiteral("/login")));
        typeInto(find<QLineEdit>(LoginForm::emailInputKey), QStringLiteral("vet@x.org"));
        typeInto(find<QLineEdit>(LoginForm::passwordInputKey), goodPassword);
        QTest::keyClick(find<QLineEdit>(LoginForm::passwordInputKey), Qt::Key_Return);
    }
    // Whether the logger wrote a record at the level whose message begins with the text.
    static bool logged(const ScopedLogCapture& capture, const char* logger, spdlog::level::level_enum level,
                       const QString& beginning) {
        // Only the beginning is compared, so details that follow the failure's type may vary. The
        // capture has to exist before the application acts, which is why the tests create it ahead
        // of their first call that starts the application.
        const auto records = capture->records();
        return std::any_of(records.begin(), records.end(), [&](const LogRecord& record) {
            return record.logger == QLatin1String(logger) && record.level == level && record.message.startsWith(beginning);
        });
    }

    // Built from the server and storage that the base class holds; those exist by now because a
    // base is constructed before the members of the derived class.
    AppHarness harness{server.baseUrl(), storageService, testLimits};

private:
    // Declared after the harness so that it is destroyed first, while the harness that started it
    // still exists.
    std::unique_ptr<App> _app;
};

// The answer to one operation is hostile; everything else answers as it should.
class HostileBackend : public HostileBackendFixture, public ::testing::WithParamInterface<HostileAnswer> {
public:
    // Held back until the test has seen the application keep working while it waits.
    void answerWithHostility(const QByteArray& method, const QString& path, const QByteArray& fitting) {
        server.on(method, path, GetParam().make(fitting).held());
    }
    // Once this is true the request has been sent and its answer is being held, so whatever the
    // test checks before release() happens during the wait.
    bool requestIsWaiting() { return waitUntil([&] { return server.heldCount() == 1; }); }
    std::chrono::milliseconds settleTime() const { return GetParam().settlesWithin; }

    // The event loop keeps turning while the answer is awaited: a timer started now fires, again and again.
    static bool timerKeepsFiring() {
        // Three ticks are asked for, since a single one could come from one lone turn of the loop.
        // The counter is declared before the timer and so outlives the connection that refers to
        // it.
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10ms);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        return waitUntil([&] { return ticks >= 3; });
    }
};

} // namespace

TEST_P(HostileBackend, SignInShowsTheFallbackMessageAndStaysOnTheLoginPage) {
    const ScopedLogCapture capture;
    answerWithHostility("POST", QStringLiteral("/auth/login"), tokenAnswer(vetAccessToken(), refreshTokenFor("s1")));
    signInThroughTheForm();
    ASSERT_TRUE(requestIsWaiting());
    EXPECT_TRUE(find<QWidget>(LoginForm::progressIndicatorKey)->isVisible());
    EXPECT_TRUE(timerKeepsFiring());
    // The key goes to the field while the request is pending. The text must stay as it was, so
    // that the form still shows the address that was submitted.
    QTest::keyClicks(find<QLineEdit>(LoginForm::emailInputKey), QStringLiteral("x"));
    EXPECT_EQ(find<QLineEdit>(LoginForm::emailInputKey)->text(), QStringLiteral("vet@x.org"))
        << "typing while the sign-in runs reached the form";

    server.release();
    ASSERT_TRUE(waitUntil([&] { return loginBloc()->state().status == SubmissionStatus::failure; }, settleTime()));
    EXPECT_EQ(snackBarText(&app().window()), QStringLiteral("Authentication Failure"));
    EXPECT_TRUE(logged(capture, "LoginBloc", spdlog::level::critical, QString::fromUtf8(GetParam().failure)));
    EXPECT_EQ(app().router().location(), QStringLiteral("/login"));
    EXPECT_FALSE(find<QWidget>(LoginForm::progressIndicatorKey)->isVisible());
    EXPECT_TRUE(find<QPushButton>(LoginForm::loginButtonKey)->isEnabled()) << "the user can try again";
    EXPECT_EQ(find<QLineEdit>(LoginForm::emailInputKey)->text(), QStringLiteral("vet@x.org"));
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_EQ(storedRefresh(), std::nullopt);
    // An absence can only be checked after giving a request time to arrive: the loop runs for 50
    // ms so that a wrongly sent sign-out would be on record.
    pump(50ms);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/auth/logout")).isEmpty()) << "not a refusal, so no sign-out";
    EXPECT_TRUE(loginPageTakesInput(QStringLiteral("vet2@x.org")));
}

TEST_P(HostileBackend, StartUpRefreshEndsOnTheLoginPageKeepingTheTokens) {
    const QString access = expiredAccessToken();
    const QString refresh = refreshTokenFor("s1");
    storeTokens(access, refresh);
    // The new refresh token is for s2 while the stored one is for s1, so the comparison at the end
    // would notice if any of the unusable answer had been saved.
    answerWithHostility("POST", QStringLiteral("/auth/refresh"), tokenAnswer(vetAccessToken(), refreshTokenFor("s2")));
    // Scripted although it must not be asked for: the test later checks that no profile request
    // was recorded, so a failed refresh must end the start-up before the user is fetched.
    server.on("GET", QStringLiteral("/user/profile"), CannedResponse::json(200, vetProfile));
    const ScopedLogCapture capture;
    app();
    ASSERT_TRUE(requestIsWaiting());
    EXPECT_EQ(app().router().location(), QStringLiteral("/splash"));
    EXPECT_TRUE(timerKeepsFiring());

    server.release();
    ASSERT_TRUE(reaches(QStringLiteral("/login"), settleTime()));
    EXPECT_TRUE(std::holds_alternative<Unauthenticated>(app().authenticationBloc()->state()));
    EXPECT_EQ(storedAccess(), access);
    EXPECT_EQ(storedRefresh(), refresh);
    EXPECT_TRUE(logged(capture, "AuthenticationBloc", spdlog::level::warn,
                       QStringLiteral("could not restore the session: ") + QString::fromUtf8(GetParam().failure)));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/user/profile")).isEmpty());
    EXPECT_TRUE(loginPageTakesInput(QStringLiteral("vet@x.org")));
}

TEST_P(HostileBackend, StartUpUserFetchEndsOnTheLoginPageKeepingTheTokens) {
    const QString access = vetAccessToken();
    const QString refresh = refreshTokenFor("s1");
    storeTokens(access, refresh);
    // The stored access token is still good here, so start-up goes straight to the profile, and
    // the bad answer hits the step after the one in the refresh test. The failure is logged as
    // critical here, not as a warning.
    answerWithHostility("GET", QStringLiteral("/user/profile"), vetProfile);
    const ScopedLogCapture capture;
    app();
    ASSERT_TRUE(requestIsWaiting());
    EXPECT_EQ(app().router().location(), QStringLiteral("/splash"));
    EXPECT_TRUE(timerKeepsFiring());

    server.release();
    ASSERT_TRUE(reaches(QStringLiteral("/login"), settleTime()));
    EXPECT_TRUE(std::holds_alternative<Unauthenticated>(app().authenticationBloc()->state()));
    EXPECT_TRUE(logged(capture, "AuthenticationBloc", spdlog::level::critical,
                       QStringLiteral("error while fetching user: ") + QString::fromUtf8(GetParam().failure)));
    EXPECT_EQ(storedAccess(), access);
    EXPECT_EQ(storedRefresh(), refresh);
    EXPECT_TRUE(loginPageTakesInput(QStringLiteral("vet@x.org")));
}

TEST_P(HostileBackend, SessionListThatCannotBeLoadedSignsOut) {
    storeTokens(vetAccessToken(), refreshTokenFor("s1"));
    server.on("GET", QStringLiteral("/user/profile"), CannedResponse::json(200, vetProfile));
    server.on("DELETE", QStringLiteral("/auth/logout"), CannedResponse::json(200, ""));
    // Unlike the failures at start-up, this one must clear the stored tokens: the page reacts to
    // an unusable list by signing out, which is why the logout route above answers properly.
    answerWithHostility("GET", QStringLiteral("/auth/sessions"),
                        R"([{"id":"s1","clientType":"corvane","browser":"Firefox","lastAccess":1700000000000}])");
    ASSERT_TRUE(signedIn());
    QTest::mouseClick(find<QToolButton>(SignedInPage::settingsButtonKey), Qt::LeftButton);
    ASSERT_TRUE(reaches(QStringLiteral("/account-settings")));
    ASSERT_TRUE(requestIsWaiting());
    EXPECT_TRUE(find<QWidget>(AuthSessionList::progressIndicatorKey)->isVisible());
    EXPECT_TRUE(timerKeepsFiring());
    // The name card goes on working while the list waits.
    QTest::mouseClick(find<QToolButton>(NameSettings::editButtonKey), Qt::LeftButton);
    auto* firstName = find<QLineEdit>(NameSettings::firstNameInputKey);
    // The field is read-only until the edit button has taken effect, and typing before that would
    // be lost.
    ASSERT_TRUE(waitUntil([&] { return !firstName->isReadOnly(); }));
    firstName->selectAll();
    typeInto(firstName, QStringLiteral("Ada"));
    EXPECT_EQ(firstName->text(), QStringLiteral("Ada"));

    server.release();
    ASSERT_TRUE(reaches(QStringLiteral("/login"), settleTime()));
    const QList<RecordedRequest> signOuts = server.requestsTo(QStringLiteral("/auth/logout"));
    ASSERT_EQ(signOuts.size(), 1);
    // Compares the whole body byte for byte with compact JSON, so the sign-out must name the
    // session's own refresh token and carry nothing else.
    EXPECT_EQ(signOuts.front().body, QByteArray::fromStdString(Json{{"refreshToken", refreshTokenFor("s1").toStdString()}}.dump()));
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_EQ(storedRefresh(), std::nullopt);
    EXPECT_TRUE(loginPageTakesInput(QStringLiteral("vet@x.org")));
}

// Signing out ends on the login page with no tokens left, whatever the service answers.
TEST_P(HostileBackend, SignOutEndsOnTheLoginPage) {
    const QString access = vetAccessToken();
    const QString refresh = refreshTokenFor("s1");
    storeTokens(access, refresh);
    server.on("GET", QStringLiteral("/user/profile"), CannedResponse::json(200, vetProfile));
    answerWithHostility("DELETE", QStringLiteral("/auth/logout"), R"({"revoked":true,"sessionId":"s1"})");
    ASSERT_TRUE(signedIn());
    ASSERT_TRUE(reaches(QStringLiteral("/")));
    QTest::mouseClick(find<QToolButton>(SignedInPage::logoutButtonKey), Qt::LeftButton);
    ASSERT_TRUE(requestIsWaiting());
    EXPECT_TRUE(timerKeepsFiring());
    // The dashboard's menu still opens while the sign-out waits.
    auto* scaffold = app().router().currentPage()->findChild<Scaffold*>();
    // The drawer check below dereferences this pointer, so a page without a scaffold must stop the
    // test here.
    ASSERT_NE(scaffold, nullptr);
    QTest::mouseClick(find<QToolButton>(Scaffold::openDrawerButtonKey), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return scaffold->isDrawerOpen(); }));

    server.release();
    ASSERT_TRUE(reaches(QStringLiteral("/login"), settleTime()));
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_EQ(storedRefresh(), std::nullopt);
    EXPECT_TRUE(loginPageTakesInput(QStringLiteral("vet@x.org")));
}

// Each of the five tests above runs with each of the seven answers, 35 runs in all. The prefix is
// left empty, so a name reads HostileBackend.SignOutEndsOnTheLoginPage/HtmlPage.
INSTANTIATE_TEST_SUITE_P(, HostileBackend, ::testing::ValuesIn(hostileAnswers),
                         [](const ::testing::TestParamInfo<HostileAnswer>& answer) { return std::string(answer.param.name); });

namespace {

// A token whose claims hold a list nested a hundred thousand deep, next to claims that would pass.
QString tokenNestedHundredThousandDeep() {
    // Token parts use the URL alphabet of Base64 without trailing "=", as the JWT format demands;
    // with padding the token could be refused for its form before its claims were read.
    const auto part = [](const QByteArray& json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    // The expiry is the start of 2100 and the subject and roles are ordinary, so the nested list
    // is the one reason to reject these claims.
    const QByteArray claims = R"({"exp":4102444800,"sub":"u1","realm_access":{"roles":["VET"]},"role":"ADMIN","nested":)" +
                              nestedHundredThousandDeep() + '}';
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' + part(claims) + ".c2lnbmF0dXJl");
}

// The answers here are well-formed and not held back; the fault appears only when the access token
// inside them is decoded. The table of bad answers does not apply, so these are plain fixture
// tests.
class HostileToken : public HostileBackendFixture {};

} // namespace

TEST_F(HostileToken, NestedClaimsFailTheSignInWithTheFallbackMessage) {
    const ScopedLogCapture capture;
    server.on("POST", QStringLiteral("/auth/login"),
              CannedResponse::json(200, tokenAnswer(tokenNestedHundredThousandDeep(), refreshTokenFor("s1"))));
    signInThroughTheForm();
    // Checks for null first, as this wait does not depend on an earlier check that the login page
    // is still shown.
    ASSERT_TRUE(waitUntil([&] { return loginBloc() && loginBloc()->state().status == SubmissionStatus::failure; }));
    EXPECT_EQ(snackBarText(&app().window()), QStringLiteral("Authentication Failure"));
    EXPECT_TRUE(logged(capture, "LoginBloc", spdlog::level::critical, QStringLiteral("Instance of 'TokenFormatException'")));
    EXPECT_EQ(app().router().location(), QStringLiteral("/login"));
    EXPECT_EQ(storedAccess(), std::nullopt);
}

TEST_F(HostileToken, NestedClaimsFailTheStartUpRefreshKeepingTheTokens) {
    const QString access = expiredAccessToken();
    const QString refresh = refreshTokenFor("s1");
    storeTokens(access, refresh);
    server.on("POST", QStringLiteral("/auth/refresh"),
              CannedResponse::json(200, tokenAnswer(tokenNestedHundredThousandDeep(), refreshTokenFor("s2"))));
    const ScopedLogCapture capture;
    // This first use of the application starts it, so the tokens, the route and the capture all
    // have to be set up above. The stored pair must then survive, although the server did answer
    // with a new one.
    ASSERT_TRUE(reaches(QStringLiteral("/login")));
    EXPECT_TRUE(logged(capture, "AuthenticationBloc", spdlog::level::warn,
                       QStringLiteral("could not restore the session: Instance of 'TokenFormatException'")));
    EXPECT_EQ(storedAccess(), access);
    EXPECT_EQ(storedRefresh(), refresh);
}
