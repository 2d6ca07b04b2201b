#include "backend_api/client_exception.h"
#include "domain/repositories/authentication_repository.h"
#include "platform/log_capture.h"
#include "platform/desktop/secure_storage.h"
#include "support/domain_fixture.h"
#include "support/scripted_http_server.h"
#include "support/secret_service_standin.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <functional>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

const QString service = QStringLiteral("corvane-test");
constexpr KeychainDeadlines shortDeadlines{.reply = 300ms, .prompt = 300ms};

// The stand-in is the only keychain this process sees; each test starts from a fresh one.
class KeychainFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() { keychain = new SecretServiceStandIn; }
    static void TearDownTestSuite() { delete std::exchange(keychain, nullptr); }
    void SetUp() override {
        SecretServiceStandIn& k = *keychain;
        k.hasDefaultCollection = true;
        k.itemsLocked = false;
        k.promptAnswer = SecretServiceStandIn::PromptAnswer::accept;
        k.silentOn.clear();
        k.refused.clear();
        k.calls.clear();
        k.items.clear();
        k.collections = {SecretServiceStandIn::loginCollection};
        k.promptsDismissed = 0;
    }

    // Runs the operation and answers the type of what it threw, or "" when it succeeded.
    template <typename T>
    static std::string failureOf(QCoro::Task<T> task) {
        try {
            await(std::move(task));
            return {};
        } catch (const KeychainSilentException&) {
            return "silent";
        } catch (const KeychainPromptUnansweredException&) {
            return "prompt unanswered";
        } catch (const SecureStorageException&) {
            return "refused";
        }
    }

    static inline SecretServiceStandIn* keychain = nullptr;
};

} // namespace

// A keychain without a default collection (KWallet before its first wallet) gets one, created through
// the service's own prompt under the desktop's name for it; a prompt that is dismissed or left
// unanswered fails the write, and the one unanswered is dismissed.
TEST_F(KeychainFaults, AWriteCreatesTheDefaultCollectionWhereNoneExists) {
    using Answer = SecretServiceStandIn::PromptAnswer;
    const struct {
        const char* name;
        Answer answer;
        std::string failure;
    } cases[] = {
        {"the prompt accepted", Answer::accept, ""},
        {"the prompt dismissed", Answer::dismiss, "refused"},
        {"the prompt unanswered", Answer::ignore, "prompt unanswered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        keychain->hasDefaultCollection = false;
        keychain->promptAnswer = c.answer;
        // Short deadlines only where one is meant to pass: on a loaded machine a reply can take longer.
        const SecureStorage storage(service, c.answer == Answer::ignore ? shortDeadlines : KeychainDeadlines{});
        EXPECT_EQ(failureOf(storage.write(QStringLiteral("accessToken"), QStringLiteral("a1"))), c.failure);
        EXPECT_TRUE(keychain->calls.contains(QStringLiteral("CreateCollection")));
        if (!c.failure.empty()) {
            EXPECT_TRUE(keychain->items.empty());
            if (c.answer == Answer::ignore) {
                EXPECT_TRUE(waitUntil([] { return keychain->promptsDismissed == 1; })) << "the unanswered prompt stays";
            }
            continue;
        }
        ASSERT_EQ(keychain->items.size(), 1u);
        EXPECT_NE(keychain->items[0].collection, SecretServiceStandIn::loginCollection) << "stored in the new collection";
        EXPECT_EQ(await(storage.read(QStringLiteral("accessToken"))), std::optional<QString>(QStringLiteral("a1")));
    }
}

// Where a default collection exists, none is created.
TEST_F(KeychainFaults, AWriteUsesTheDefaultCollectionThatExists) {
    const SecureStorage storage(service);
    await(storage.write(QStringLiteral("accessToken"), QStringLiteral("a1")));
    EXPECT_FALSE(keychain->calls.contains(QStringLiteral("CreateCollection")));
    ASSERT_EQ(keychain->items.size(), 1u);
    EXPECT_EQ(keychain->items[0].collection, SecretServiceStandIn::loginCollection);
}

// Every wait on the keychain ends at its deadline with a failure of its own kind, whose message
// carries the bus's or the service's name for it: a call with no reply, and a prompt asking to allow
// access that nobody answers, which is dismissed.
TEST_F(KeychainFaults, EveryWaitOnTheKeychainEndsAtItsDeadline) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string failure;
        QString cause;
    } cases[] = {
        {"no reply to opening a session", [] { keychain->silentOn = {QStringLiteral("OpenSession")}; }, "silent",
         QStringLiteral("org.freedesktop.DBus.Error.NoReply")},
        {"no reply to a search", [] { keychain->silentOn = {QStringLiteral("SearchItems")}; }, "silent",
         QStringLiteral("org.freedesktop.DBus.Error.NoReply")},
        {"access never allowed",
         [] {
             keychain->itemsLocked = true;
             keychain->promptAnswer = SecretServiceStandIn::PromptAnswer::ignore;
         },
         "prompt unanswered", QStringLiteral("org.freedesktop.Secret.Error.IsLocked: the keychain's prompt went unanswered")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        keychain->items.push_back({SecretServiceStandIn::loginCollection + QStringLiteral("/9"), SecretServiceStandIn::loginCollection,
                                   {{QStringLiteral("user"), QStringLiteral("accessToken")},
                                    {QStringLiteral("server"), service},
                                    {QStringLiteral("xdg:schema"), QStringLiteral("org.corvane.Token")}},
                                   "a1"});
        c.arrange();
        const SecureStorage storage(service, shortDeadlines);
        try {
            await(storage.read(QStringLiteral("accessToken")));
            ADD_FAILURE() << "read through a keychain that never answered";
        } catch (const SecureStorageException& error) {
            EXPECT_EQ(failureOf(storage.read(QStringLiteral("accessToken"))), c.failure);
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Secure storage unavailable (reading \"accessToken\"): ") + c.cause))
                << error.message().toStdString();
        }
        if (c.failure == "prompt unanswered") {
            EXPECT_TRUE(waitUntil([] { return keychain->promptsDismissed >= 1; }));
        }
    }
}

// The service's session must end even when this machine's copy of its tokens cannot be deleted.
TEST_F(KeychainFaults, SignOutRevokesEvenWhenTheKeyringRefusesToDelete) {
    const SecureStorage storage(service);
    await(storage.write(QStringLiteral("accessToken"), QStringLiteral("stored-access")));
    await(storage.write(QStringLiteral("refreshToken"), QStringLiteral("stored-refresh")));
    keychain->refused = {QStringLiteral("Delete")};
    ScriptedHttpServer server;
    server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
    AuthenticationRepository repository(server.baseUrl().toString(), storage);
    try {
        await(repository.logOut());
        FAIL() << "a refused deletion reported as success";
    } catch (const SecureStorageException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Secure storage unavailable (deleting \"accessToken\"): "
                                                  "org.freedesktop.DBus.Error.Failed: refused by the stand-in\n(on purpose)"));
    }
    ASSERT_EQ(server.requestsTo(QStringLiteral("/auth/logout")).size(), 1);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/logout"))[0].body, QByteArray(R"({"refreshToken":"stored-refresh"})"));
}

// A sign-in the service accepted but whose tokens the keychain would not keep ends its session at
// the service with its own refresh token, and leaves nothing of it stored; the log tells the
// keychain's words for the failure, escaped, and no token.
TEST_F(KeychainFaults, ASignInWhoseTokensCannotBeKeptEndsItsSession) {
    const struct {
        const char* name;
        QString member;
        bool silent;
        std::string failure;
    } cases[] = {
        {"the access token refused", QStringLiteral("CreateItem"), false, "refused"},
        {"the keychain silent", QStringLiteral("CreateItem"), true, "silent"},
    };
    const QString accessToken = vetAccessToken();
    const QString refreshToken = refreshTokenFor("s-unkept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        (c.silent ? keychain->silentOn : keychain->refused).insert(c.member);
        ScriptedHttpServer server;
        server.on("POST", "/auth/login", CannedResponse::json(200, tokenAnswer(accessToken, refreshToken)));
        server.on("DELETE", "/auth/logout", CannedResponse::json(200, ""));
        AuthenticationRepository repository(server.baseUrl().toString(), SecureStorage(service, shortDeadlines));
        const ScopedLogCapture capture;
        EXPECT_EQ(failureOf(repository.logIn(LoginRequestClientId::corvane, QStringLiteral("vet@x.org"),
                                             QStringLiteral("Secret-pass-1"), {QStringLiteral("VET")})),
                  c.failure);
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(QStringLiteral("/auth/logout")).size() == 1; }))
            << "the session was left open";
        EXPECT_EQ(server.requestsTo(QStringLiteral("/auth/logout"))[0].body,
                  QByteArray(R"({"refreshToken":")") + refreshToken.toLatin1() + "\"}");
        EXPECT_TRUE(keychain->items.empty());
        const QString log = capture->text();
        EXPECT_FALSE(log.contains(refreshToken) || log.contains(accessToken)) << "a token reached the log";
        if (!c.silent) {
            EXPECT_TRUE(log.contains(QStringLiteral("org.freedesktop.DBus.Error.Failed: refused by the stand-in\\n(on purpose)")))
                << log.toStdString();
        }
    }
}
