#include "support/scripted_http_server.h"
#include "support/wait.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace corvane::test;
using namespace std::chrono_literals;

// The real application quits at once and cleanly while its update check still waits for a feed
// that never answers. Under the sanitizer run a leak at exit would show here as a failed status.
TEST(ApplicationExit, QuitsCleanlyWithTheUpdateCheckStillWaiting) {
    ScriptedHttpServer server;
    server.on("GET", QStringLiteral("/appcast.xml"), CannedResponse::silent());
    QTemporaryDir install;
    QTemporaryDir runtime;
    ASSERT_TRUE(install.isValid() && runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The application reads the .env beside its executable first.
    const QString executable = install.filePath(QStringLiteral("corvane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(APP_EXECUTABLE), executable));
    QFile env(install.filePath(QStringLiteral(".env")));
    ASSERT_TRUE(env.open(QIODevice::WriteOnly));
    const QByteArray base = server.baseUrl().toString().toUtf8();
    env.write("AUTH_API_URL=" + base + "\nUSER_API_URL=" + base + "\nUPDATE_FEED_URL=" + base + "/appcast.xml\n");
    env.close();

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CORVANE_EXIT_AFTER_FIRST_PAINT_OF"), QStringLiteral("loginPage"));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(executable, QStringList());
    ASSERT_TRUE(waitUntil([&] { return app.state() == QProcess::NotRunning; }, 60s)) << "it did not quit";
    const QString output = QString::fromUtf8(app.readAll());
    EXPECT_EQ(server.requestsTo(QStringLiteral("/appcast.xml")).size(), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("first paint of loginPage done"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Update check failed"))) << output.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << output.toStdString();
}
