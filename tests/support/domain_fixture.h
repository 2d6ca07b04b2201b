#pragma once

#include "domain/repositories/authentication_repository.h"
#include "domain/repositories/user_repository.h"
#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace corvane::test {

// An unsigned token with the given claims; the reader never checks signatures.
inline QString makeToken(const Json& claims) {
    const auto part = [](const Json& json) {
        return QByteArray::fromStdString(json.dump()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part({{"alg", "HS256"}, {"typ", "JWT"}}) + '.' + part(claims) + ".c2lnbmF0dXJl");
}

inline QString vetAccessToken(const char* subject = "u1") {
    return makeToken({{"exp", 4102444800}, {"sub", subject}, {"realm_access", {{"roles", {"offline_access", "VET"}}}}, {"role", "VET"}});
}

inline QString refreshTokenFor(const char* sid) { return makeToken({{"exp", 4102444800}, {"sid", sid}}); }

inline QByteArray tokenAnswer(const std::optional<QString>& access, const std::optional<QString>& refresh) {
    return QByteArray::fromStdString(Json{{"accessToken", json::from(access)}, {"expiresIn", 300},
                                          {"refreshToken", json::from(refresh)}, {"tokenType", "Bearer"}}
                                         .dump());
}

// Both repositories against one scripted server, with the real keychain under a test service name.
class RepositoryFixture : public ::testing::Test {
public:
    // Test processes run in parallel on one keyring: each keeps its own entries.
    static inline const QString storageService = QStringLiteral("corvane-test-%1").arg(QCoreApplication::applicationPid());

    RepositoryFixture() { clearStorage(); }

    // Behind the repository's back, which is then told to read the keychain again.
    void clearStorage() {
        await(storage.remove(AuthenticationRepository::accessTokenKey));
        await(storage.remove(AuthenticationRepository::refreshTokenKey));
        await(storage.remove(PendingRevocations::key));
        authRepository.rereadTokens();
    }
    void storeTokens(const QString& access, const QString& refresh) {
        await(storage.write(AuthenticationRepository::accessTokenKey, access));
        await(storage.write(AuthenticationRepository::refreshTokenKey, refresh));
        authRepository.rereadTokens();
    }
    std::optional<QString> stored(const QString& key) { return await(storage.read(key)); }
    std::optional<QString> storedAccess() { return stored(AuthenticationRepository::accessTokenKey); }
    std::optional<QString> storedRefresh() { return stored(AuthenticationRepository::refreshTokenKey); }

    ScriptedHttpServer server;
    SecureStorage storage{storageService};
    AuthenticationRepository authRepository{server.baseUrl().toString(), SecureStorage(storageService)};
    UserRepository userRepository{authRepository, server.baseUrl().toString()};
};

} // namespace corvane::test
