#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

// The real executable, installed in a folder of its own beside the .env it is given; it reads the
// .env beside it first.
class InstalledApplication {
public:
    explicit InstalledApplication(const QByteArray& env) {
        EXPECT_TRUE(_install.isValid() && _runtime.isValid());
        QFile::setPermissions(_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        _executable = _install.filePath(QStringLiteral("corvane"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(APP_EXECUTABLE), _executable));
        QFile file(_install.filePath(QStringLiteral(".env")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(env);
    }
    ~InstalledApplication() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    void start(const QString& exitAfterFirstPaintOf = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!exitAfterFirstPaintOf.isEmpty())
            environment.insert(QStringLiteral("CORVANE_EXIT_AFTER_FIRST_PAINT_OF"), exitAfterFirstPaintOf);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(_executable, QStringList());
    }
    // Everything printed so far.
    QString output() {
        _output += QString::fromUtf8(process.readAll());
        return _output;
    }

    QProcess process;

private:
    QTemporaryDir _install;
    QTemporaryDir _runtime;
    QString _executable;
    QString _output;
};

QByteArray envFile(const QByteArray& auth, const QByteArray& user, const QByteArray& feed) {
    return "AUTH_API_URL=" + auth + "\nUSER_API_URL=" + user + "\nUPDATE_FEED_URL=" + feed + "\n";
}

} // namespace

// The real application quits at once and cleanly while its update check still waits for a feed
// that never answers. Under the sanitizer run a leak at exit would show here as a failed status.
TEST(ApplicationExit, QuitsCleanlyWithTheUpdateCheckStillWaiting) {
    ScriptedHttpServer server;
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse::silent());
    const QByteArray base = server.baseUrl().toString().toUtf8();
    InstalledApplication app(envFile(base, base, base + "/appcast.xml"));
    app.start(QStringLiteral("loginPage"));
    ASSERT_TRUE(waitUntil([&] { return app.process.state() == QProcess::NotRunning; }, 60s)) << "it did not quit";
    const QString output = app.output();
    EXPECT_EQ(server.requestsTo(QStringLiteral("/appcast.xml")).size(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("first paint of loginPage done"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Update check failed"))) << output.toStdString();
    EXPECT_EQ(app.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process.exitCode(), 0) << output.toStdString();
}

// Each address is checked where it is first read: a clear-text one of another machine stops start-up
// with a message naming its key.
TEST(ApplicationStartUp, ClearTextAddressOfAnotherMachineStopsItNamingTheKey) {
    ScriptedHttpServer server;
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse::silent());
    const QByteArray local = server.baseUrl().toString().toUtf8();
    const QByteArray remote = "http://192.0.2.1:8787";
    struct Case {
        const char* key;
        QByteArray env;
    };
    const Case cases[] = {
        {"UPDATE_FEED_URL", envFile(local, local, remote + "/appcast.xml")},
        {"AUTH_API_URL", envFile(remote, local, local + "/appcast.xml")},
        {"USER_API_URL", envFile(local, remote, local + "/appcast.xml")},
    };
    for (const Case& c : cases) {
        InstalledApplication app(c.env);
        app.start(QStringLiteral("splashPage"));
        const QString expected = QStringLiteral("Start-up failed: %1 sends requests in clear text to another machine (")
                                     .arg(QLatin1String(c.key));
        EXPECT_TRUE(waitUntil([&] { return app.output().contains(expected); }, 60s)) << c.key << app.output().toStdString();
        EXPECT_FALSE(app.output().contains(QStringLiteral("first paint of splashPage done"))) << c.key;
    }
}
