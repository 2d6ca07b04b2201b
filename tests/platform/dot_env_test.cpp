/*
 * Writes small environment files into a temporary directory, loads them into a DotEnv and checks
 * which entries and addresses it accepts. A test passes the path from write to load, then asks for
 * entries: value reports a missing key quietly, while require and requireAddress throw an
 * EnvFileException. The fixture is built anew for each test, so entries do not leak between tests.
 * Within one test a later load replaces the earlier entries, which the table-driven cases rely on.
 */
#include "platform/dot_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane;

namespace {

class DotEnvFiles : public ::testing::Test {
protected:
    // Opening for writing truncates, so a loop can reuse one name for its next case. The file is
    // closed when the function returns, so the content is on disk before load reads it.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = _dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // A path inside the temporary directory that no test writes to, so it is certain not to exist.
    QString missing() const { return _dir.filePath(QStringLiteral("absent.env")); }

    QTemporaryDir _dir;
    DotEnv _env;
};

} // namespace

TEST_F(DotEnvFiles, ReadsValuesSkippingCommentsAndBlankLinesAndStrippingQuotes) {
    _env.load(write(QStringLiteral(".env"), "# services\n\nAUTH_API_URL=http://a:1/x\n"
                                            "  USER_API_URL = \"http://u\"  \nUPDATE_FEED_URL='http://f=1'\r\nEMPTY=\n"));
    EXPECT_EQ(_env.require(QStringLiteral("AUTH_API_URL")), QStringLiteral("http://a:1/x"));
    EXPECT_EQ(_env.require(QStringLiteral("USER_API_URL")), QStringLiteral("http://u"));
    EXPECT_EQ(_env.require(QStringLiteral("UPDATE_FEED_URL")), QStringLiteral("http://f=1"));
    // A key with nothing after the equals sign still counts as an entry here; require is stricter,
    // as a later test shows.
    EXPECT_EQ(_env.value(QStringLiteral("EMPTY")), QString());
}

TEST_F(DotEnvFiles, MissingKeyNamesTheKey) {
    _env.load(write(QStringLiteral(".env"), "AUTH_API_URL=http://a\n"));
    try {
        _env.require(QStringLiteral("USER_API_URL"));
        // Reached only if require returned normally, which would let the test pass without
        // checking the message.
        FAIL() << "expected an exception";
    } catch (const EnvFileException& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("USER_API_URL variable not found. A non-null fallback is required for missing entries"));
    }
}

TEST_F(DotEnvFiles, EmptyValueIsRefused) {
    _env.load(write(QStringLiteral(".env"), "AUTH_API_URL=\n"));
    EXPECT_THROW(_env.require(QStringLiteral("AUTH_API_URL")), EnvFileException);
}

TEST_F(DotEnvFiles, SecondLoadClearsTheFirst) {
    _env.load(write(QStringLiteral("one.env"), "A=1\nB=2\n"));
    _env.load(write(QStringLiteral("two.env"), "A=3\n"));
    EXPECT_EQ(_env.value(QStringLiteral("A")), QStringLiteral("3"));
    // B stood in the first file alone, so finding it here would mean that the two files had been
    // merged.
    EXPECT_FALSE(_env.value(QStringLiteral("B")));
}

TEST_F(DotEnvFiles, LoadFirstTakesTheFirstExistingCandidate) {
    const QString second = write(QStringLiteral("second.env"), "A=second\n");
    const QString third = write(QStringLiteral("third.env"), "A=third\n");
    // The absent path is skipped without an error, and the third file is not consulted once the
    // second one exists.
    _env.loadFirst({missing(), second, third});
    EXPECT_EQ(_env.value(QStringLiteral("A")), QStringLiteral("second"));
}

TEST_F(DotEnvFiles, UnreadableInputEndsWithAClearError) {
    struct Case {
        const char* name;
        // A row holds its load as a function, so its file is written when the row runs and an
        // exception is caught inside the loop.
        std::function<void()> load;
        const char* messageContains;
    };
    const std::vector<Case> cases = {
        {"no file", [&] { _env.loadFirst({missing()}); }, ".env not found"},
        {"empty file", [&] { _env.load(write(QStringLiteral("empty.env"), "# nothing\n\n")); }, "holds no entries"},
        {"garbage line", [&] { _env.load(write(QStringLiteral("bad.env"), "A=1\n<html>\n")); }, "line 2: expected KEY=value"},
        {"key without equals", [&] { _env.load(write(QStringLiteral("bare.env"), "AUTH_API_URL\n")); }, "line 1"},
    };
    for (const Case& c : cases) {
        try {
            c.load();
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c.name << ": expected an exception";
        } catch (const EnvFileException& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messageContains)))
                << c.name << ": " << error.what();
        }
    }
}

// A key is an ASCII letter or underscore, then letters, digits and underscores.
TEST_F(DotEnvFiles, KeysAreAsciiNamesThatStartWithALetterOrUnderscore) {
    // Digits are fine after the first character but not as the first: "_9" passes and "9A" does
    // not. Bytes outside ASCII are refused at the start and also after a valid letter. The empty
    // key produces the line "=value".
    const std::pair<const char*, bool> cases[] = {
        {"A", true},       {"_", true},        {"a_B9", true},   {"_9", true},   {"AUTH_API_URL", true},
        {"9A", false},     {"A-B", false},     {"A B", false},   {"A.B", false}, {"\xc3\x84", false},
        {"A\xc3\x84", false}, {"", false},
    };
    for (const auto& [key, accepted] : cases) {
        const QString path = write(QStringLiteral("key.env"), QByteArray(key) + "=value\n");
        // Both wrong outcomes are caught: a load that succeeds for a bad key fails the check right
        // after it, and an exception for a good key fails the check in the handler.
        try {
            _env.load(path);
            EXPECT_TRUE(accepted) << key;
            EXPECT_EQ(_env.value(QString::fromUtf8(key)), QStringLiteral("value")) << key;
        } catch (const EnvFileException& error) {
            EXPECT_FALSE(accepted) << key << ": " << error.what();
        }
    }
}

// Passwords and tokens cross the network in clear text only to this machine, or where the file says so.
TEST_F(DotEnvFiles, ClearTextAddressOfAnotherMachineIsRefusedUnlessAllowed) {
    // A null allow leaves the permission line out of the file, which is a different case from
    // writing "false".
    struct Case {
        const char* address;
        const char* allow;
        bool accepted;
    };
    const Case cases[] = {
        {"https://auth.example.org", nullptr, true},
        {"http://127.0.0.1:8787", nullptr, true},
        {"http://127.8.9.1", nullptr, true},
        {"http://[::1]:8787/api", nullptr, true},
        {"http://LocalHost:8787", nullptr, true},
        {"http://auth.example.org", nullptr, false},
        {"HTTP://10.0.0.5:8080", nullptr, false},
        {"http://127.0.0.1.example.org", nullptr, false},
        {"http://localhost.example.org", nullptr, false},
        {"http://auth.example.org", "true", true},
        {"http://auth.example.org", "TRUE", true},
        {"http://auth.example.org", "false", false},
        {"http://auth.example.org", "yes please", false},
    };
    for (const Case& c : cases) {
        QByteArray text = QByteArray("AUTH_API_URL=") + c.address + "\n";
        if (c.allow)
            text += QByteArray("ALLOW_CLEAR_TEXT_HTTP=") + c.allow + "\n";
        // The same file is rewritten for each case. Because load clears what was there, a
        // permission from one row cannot carry over to the next.
        _env.load(write(QStringLiteral(".env"), text));
        const QString label = QString::fromUtf8(text);
        if (c.accepted) {
            // The address comes back exactly as written, so "LocalHost" keeps its capitals.
            EXPECT_EQ(_env.requireAddress(QStringLiteral("AUTH_API_URL")), QString::fromUtf8(c.address)) << label.toStdString();
            continue;
        }
        try {
            _env.requireAddress(QStringLiteral("AUTH_API_URL"));
            ADD_FAILURE() << "accepted " << label.toStdString();
        } catch (const EnvFileException& error) {
            // The whole message is compared because it has to name the variable and the address
            // and tell the user both ways out.
            EXPECT_EQ(error.message(), QStringLiteral("AUTH_API_URL sends requests in clear text to another machine (") +
                                           QString::fromUtf8(c.address) +
                                           QStringLiteral("); use an https address, or set ALLOW_CLEAR_TEXT_HTTP=true in "
                                                          "the environment file to allow it"));
        }
    }
}
