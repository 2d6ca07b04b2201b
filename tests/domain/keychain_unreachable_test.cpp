#include "platform/desktop/secure_storage.h"
#include "support/wait.h"

#include <gtest/gtest.h>

using namespace corvane;

// Runs with a session bus address that leads nowhere.
TEST(SecureStorageWithoutKeyring, EveryOperationFailsNamingTheCause) {
    const SecureStorage storage(QStringLiteral("corvane-test"));
    const std::vector<std::pair<const char*, std::function<QCoro::Task<>()>>> operations = {
        {"probe", [&] { return storage.probe(); }},
        {"write", [&] { return storage.write(QStringLiteral("accessToken"), QStringLiteral("x")); }},
        {"delete", [&] { return storage.remove(QStringLiteral("accessToken")); }},
    };
    for (const auto& [name, operation] : operations) {
        try {
            test::await(operation());
            ADD_FAILURE() << name << " succeeded without a keyring";
        } catch (const SecureStorageException& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Secure storage unavailable"))) << error.what();
        }
    }
}
