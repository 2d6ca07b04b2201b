#include "support/domain_fixture.h"
#include "platform/desktop/secret_service.h"
#include "domain/repositories/token_reader.h"

#include <qt6keychain/keychain.h>

using namespace corvane;
using namespace corvane::test;

TEST(TokenReader, DecodesClaimsWhateverPaddingThePayloadNeeds) {
    for (const char* subject : {"a", "ab", "abc", "abcd"}) {
        const auto claims = decodeClaims(makeToken({{"sub", subject}, {"exp", 1}}));
        EXPECT_EQ(claims.at("sub"), subject);
    }
}

TEST(TokenReader, RefusesWhatIsNotAJsonWebToken) {
    const QString notAnObject = QStringLiteral("x.") + QString::fromLatin1(QByteArray("[1,2]").toBase64(QByteArray::Base64UrlEncoding)) + QStringLiteral(".y");
    for (const QString& token : {QString(), QStringLiteral("abc"), QStringLiteral("a.b"), QStringLiteral("a.b.c.d"),
                                 QStringLiteral("a.!!!.c"), notAnObject, makeToken({{"exp", 1}}) + QStringLiteral("\r\nX-Injected: 1"),
                                 makeToken({{"exp", 1}}) + QStringLiteral("\nX: 1"), makeToken({{"exp", 1}}) + QChar(0),
                                 makeToken({{"exp", 1}}) + QStringLiteral(" "), makeToken({{"exp", 1}}) + QStringLiteral("=")}) {
        try {
            decodeClaims(token);
            ADD_FAILURE() << "accepted " << token.toStdString();
        } catch (const TokenFormatException& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Invalid token"))) << error.what();
        }
    }
}

TEST(TokenReader, ClaimsTextReadsLikeAMap) {
    const Json claims = {{"exp", 17}, {"realm_access", {{"roles", {"VET", "x"}}}}, {"email", "a@b.c"}, {"ok", true}};
    EXPECT_EQ(claimsToString(claims), QStringLiteral("{exp: 17, realm_access: {roles: [VET, x]}, email: a@b.c, ok: true}"));
}

class SecureStorageRoundTrip : public RepositoryFixture {};

TEST_F(SecureStorageRoundTrip, WritesReadsAndDeletes) {
    EXPECT_EQ(storedAccess(), std::nullopt);
    await(storage.write(QStringLiteral("accessToken"), QStringLiteral("v1 ü")));
    EXPECT_EQ(storedAccess(), QStringLiteral("v1 ü"));
    await(storage.write(QStringLiteral("accessToken"), QStringLiteral("v2")));
    EXPECT_EQ(storedAccess(), QStringLiteral("v2"));
    await(storage.remove(QStringLiteral("accessToken")));
    EXPECT_EQ(storedAccess(), std::nullopt);
    EXPECT_NO_THROW(await(storage.remove(QStringLiteral("accessToken"))));
    EXPECT_NO_THROW(await(storage.probe()));
}

// Entries written before through QtKeychain stay readable, and the other way round: users keep their
// sessions whichever way the keyring is reached.
TEST_F(SecureStorageRoundTrip, SharesItsEntriesWithQtKeychain) {
    const auto runJob = [](QKeychain::Job* job) {
        bool finished = false;
        QObject::connect(job, &QKeychain::Job::finished, [&] { finished = true; });
        job->setAutoDelete(false);
        job->start();
        EXPECT_TRUE(waitUntil([&] { return finished; }));
        EXPECT_EQ(job->error(), QKeychain::NoError) << job->errorString().toStdString();
    };
    QKeychain::WritePasswordJob written(storageService);
    written.setKey(QStringLiteral("accessToken"));
    written.setTextData(QStringLiteral("from QtKeychain"));
    runJob(&written);
    EXPECT_EQ(storedAccess(), QStringLiteral("from QtKeychain"));

    await(storage.write(QStringLiteral("accessToken"), QStringLiteral("from the Secret Service")));
    QKeychain::ReadPasswordJob read(storageService);
    read.setKey(QStringLiteral("accessToken"));
    runJob(&read);
    EXPECT_EQ(read.textData(), QStringLiteral("from the Secret Service")) << "one entry, replaced";
}

class SecureStorageBesideOthers : public RepositoryFixture {
protected:
    SecretService::Attributes attributes(std::initializer_list<std::pair<QString, QString>> extra) const {
        SecretService::Attributes all{{QStringLiteral("user"), QStringLiteral("accessToken")}, {QStringLiteral("server"), storageService}};
        for (const auto& [name, value] : extra)
            all.insert(name, value);
        return all;
    }
    const std::optional<SecretService> secrets = await(SecretService::open());
};

TEST_F(SecureStorageBesideOthers, NeitherReadsNorDeletesAnotherProgramsItems) {
    ASSERT_TRUE(secrets);
    const SecretService::Attributes planted[] = {
        attributes({{QStringLiteral("owner"), QStringLiteral("other")}}),
        attributes({{QStringLiteral("owner"), QStringLiteral("other")}, {QStringLiteral("xdg:schema"), QStringLiteral("org.example.Other")}}),
    };
    for (const SecretService::Attributes& item : planted) {
        await(secrets->write(item, QStringLiteral("planted"), QStringLiteral("planted token")));
        EXPECT_EQ(storedAccess(), std::nullopt);
        await(storage.write(QStringLiteral("accessToken"), QStringLiteral("ours")));
        EXPECT_EQ(storedAccess(), QStringLiteral("ours"));
        await(storage.remove(QStringLiteral("accessToken")));
        EXPECT_EQ(await(secrets->read(item)), QStringLiteral("planted token"));
        await(secrets->remove(item));
    }
}

TEST_F(SecureStorageBesideOthers, MovesAnEarlierVersionsEntryUnderItsSchemaOnFirstRead) {
    ASSERT_TRUE(secrets);
    const auto earlier = attributes({{QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain")}, {QStringLiteral("type"), QStringLiteral("plaintext")}});
    const auto ours = attributes({{QStringLiteral("xdg:schema"), QStringLiteral("org.corvane.Token")}});
    await(secrets->write(earlier, QStringLiteral("earlier"), QStringLiteral("kept token")));
    EXPECT_EQ(storedAccess(), QStringLiteral("kept token"));
    EXPECT_EQ(await(secrets->read(earlier)), std::nullopt);
    EXPECT_EQ(await(secrets->read(ours)), QStringLiteral("kept token"));
    EXPECT_EQ(storedAccess(), QStringLiteral("kept token"));

    await(secrets->write(earlier, QStringLiteral("earlier"), QStringLiteral("left behind")));
    await(storage.remove(QStringLiteral("accessToken")));
    EXPECT_EQ(await(secrets->read(earlier)), std::nullopt) << "signing out leaves no token in either form";
}
