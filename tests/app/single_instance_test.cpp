/*
 * Checks that one user session runs one instance: a later start asks the first to show its window
 * and ends. The first tests launch the real executable several times in a shared private runtime
 * directory, talk to its socket and count lines in its output. The others call SingleInstance
 * directly with changed environment variables to see which folder it picks for its socket, or that
 * it does without one. Both kinds depend on the environment being set before the instance is
 * started or claimed.
 */
#include "platform/desktop/single_instance.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

// Must match the application's own log text, since the tests recognise what an instance did by
// counting these lines.
constexpr auto shownLine = "Another start asked to show the window";
constexpr auto ignoredLine = "Ignored an unknown request from another start";

// Starts of the real application sharing one private runtime directory, as starts in one user
// session share theirs.
class ApplicationStarts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_runtime.isValid());
        // Access for the owner alone, as a real runtime directory has.
        QFile::setPermissions(_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Waits for each process to end, so that none is still using the runtime directory when it is
    // removed. This also covers starts that a failed ASSERT left running.
    void TearDown() override {
        for (const auto& process : _processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    // The returned reference stays good when more processes are added, because the vector holds
    // pointers and moving those does not move the processes.
    QProcess& start() {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        // Both output channels are read as one, so it does not matter which of them the log goes
        // to.
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QStringLiteral(APP_EXECUTABLE), QStringList());
        _processes.push_back(std::move(process));
        return *_processes.back();
    }

    // The first start listens once the socket answers.
    QProcess& startFirst() {
        // A socket that accepts is the sign that the instance is ready; a file at the path would
        // not be enough, since a killed instance leaves one behind.
        QProcess& first = start();
        EXPECT_TRUE(waitUntil([&] { return canConnect(); }, 20s)) << output(first).toStdString();
        return first;
    }

    // Every probe is a real connection that sends nothing. The instance drops such a connection
    // without logging it, so probing does not disturb the counts.
    bool canConnect() const {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        return socket.waitForConnected(100);
    }

    QString output(QProcess& process) {
        // readAll() empties the process's buffer, so what was read is collected per process and
        // counts cover everything since its start.
        _outputs[&process] += QString::fromUtf8(process.readAll());
        return _outputs[&process];
    }

    qsizetype count(QProcess& process, const char* line) { return output(process).count(QString::fromUtf8(line)); }

    QString socketPath() const { return _runtime.filePath(QStringLiteral("corvane.socket")); }

private:
    // Declared first and so destroyed last, after the processes that use the folder.
    QTemporaryDir _runtime;
    std::vector<std::unique_ptr<QProcess>> _processes;
    std::map<QProcess*, QString> _outputs;
};

TEST_F(ApplicationStarts, ASecondStartShowsTheFirstWindowAndEnds) {
    QProcess& first = startFirst();
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFile::permissions(socketPath()) & others) << "only this user may open the socket";

    QProcess& second = start();
    // The second start must end by itself within the time; its exit code is 0, as handing over to
    // the first is no error.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(output(second).contains(QStringLiteral("Corvane is already running; asked it to show its window")))
        << output(second).toStdString();
    EXPECT_TRUE(waitUntil([&] { return count(first, shownLine) == 1; }, 10s)) << output(first).toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// Sends each wrong request on a connection of its own, then a correct one, to show that the same
// instance still serves it.
TEST_F(ApplicationStarts, NothingButTheShowRequestIsHonoured) {
    QProcess& first = startFirst();
    const struct {
        const char* name;
        QByteArray sent;
        bool ignoredLogged;
    } cases[] = {
        {"another word", "open /etc/passwd\n", true},
        {"the request in other case", "SHOW\n", true},
        {"a megabyte", QByteArray(1 << 20, 'x'), true},
        {"too short", "sho", false},
        {"nothing at all", {}, false},
    };
    // A running total, because the output is never reset: after the five cases it stands at 1, 2,
    // 3, 3 and 3.
    qsizetype ignored = 0;
    for (const auto& c : cases) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(2000)) << c.name;
        socket.write(c.sent);
        socket.flush();
        // The instance drops every connection, at the latest when it has waited long enough.
        EXPECT_TRUE(waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 10s)) << c.name;
        ignored += c.ignoredLogged;
        EXPECT_TRUE(waitUntil([&] { return count(first, ignoredLine) == ignored; }, 5s)) << c.name;
    }
    EXPECT_EQ(count(first, shownLine), 0) << output(first).toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    QLocalSocket socket;
    socket.connectToServer(socketPath());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // The request is passed with its length, so nothing beyond its characters is sent.
    socket.write(QByteArray(SingleInstance::showRequest.data(), SingleInstance::showRequest.size()));
    socket.flush();
    EXPECT_TRUE(waitUntil([&] { return count(first, shownLine) == 1; }, 10s));
}

TEST_F(ApplicationStarts, AKilledInstanceLeavesNothingInTheWay) {
    QProcess& killed = startFirst();
    // A killed process gets no chance to tidy up, which is how the socket file is left behind.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    // Without the leftover file the rest of the test would prove nothing.
    ASSERT_TRUE(QFile::exists(socketPath())) << "a killed instance leaves its socket file";

    QProcess& next = startFirst();
    // Time in which the new start would end if it took the leftover for a running instance.
    pump(500ms);
    EXPECT_EQ(next.state(), QProcess::Running) << output(next).toStdString();
    QProcess& another = start();
    ASSERT_TRUE(another.waitForFinished(20000));
    EXPECT_EQ(another.exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return count(next, shownLine) == 1; }, 10s)) << output(next).toStdString();
}

// Sets an environment variable for one scope, or unsets it for a null value.
class ScopedEnvironment {
public:
    // The old value is read before the body changes it. Whether the variable was set is kept
    // separately, as qgetenv() gives an empty result both for an unset and for an empty variable.
    // The name is kept as a pointer, so it must outlive the object, as a literal does.
    ScopedEnvironment(const char* name, const QString& value) : _name(name), _old(qgetenv(name)), _had(qEnvironmentVariableIsSet(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment() {
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    const char* _name;
    QByteArray _old;
    bool _had;
};

bool isPrivate(const QString& folder) {
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                        QFile::ExeOther;
    const QFileInfo info(folder);
    // isDir() follows a link to its target, so links have to be ruled out separately.
    return info.isDir() && !info.isSymLink() && !(info.permissions() & others);
}

// The lock and the socket never land in the working folder or a place another user could prepare:
// without a usable runtime folder, or with one too deep for a socket's path, they go to a folder of
// the user's own.
TEST(InstanceFolder, IsTheRuntimeFolderOrAPrivateOneOfTheUsers) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QDir root(scratch.path());
    const auto privateFolder = [&](const QString& name) {
        root.mkpath(name);
        QFile::setPermissions(root.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return root.filePath(name);
    };
    const QString runtime = privateFolder(QStringLiteral("runtime"));
    // Ninety letters, together with the folders above and the socket's file name, exceed the 108
    // bytes Linux allows for a socket's path.
    const QString deep = privateFolder(QStringLiteral("runtime/") + QString(90, u'd'));
    root.mkpath(QStringLiteral("shared"));
    QFile::setPermissions(root.filePath(QStringLiteral("shared")), QFile::Permissions(0x7777));
    // The link leads to the private folder that the first case accepts, so it can be refused only
    // for being a link.
    QFile::link(runtime, root.filePath(QStringLiteral("link")));
    // Not created here, so the first case that falls back has to create it along with the folder
    // inside.
    const QString cache = root.filePath(QStringLiteral("cache"));
    const QString fallback = QDir(cache).filePath(QStringLiteral("corvane-tests-instance"));
    struct Case {
        const char* name;
        QString runtimeDir;
        QString expectedFolder;
    };
    const Case cases[] = {
        {"private runtime folder", runtime, runtime},
        {"no runtime folder", QString(), fallback},
        {"socket path too long", deep, fallback},
        {"runtime folder is a link", root.filePath(QStringLiteral("link")), fallback},
        {"runtime folder missing", root.filePath(QStringLiteral("absent")), fallback},
    };
    const QString working = QDir::currentPath();
    // The working folder is empty and open to everyone, so a lock or socket placed relative to it
    // would succeed and be found afterwards.
    QDir::setCurrent(root.filePath(QStringLiteral("shared")));
    for (const Case& c : cases) {
        const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
        const ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache);
        // Declared after the two variables and so destroyed before they are restored. It is gone
        // at the end of each case, which lets the next one claim the same fallback folder as the
        // first.
        SingleInstance instance(QStringLiteral("corvane-tests"));
        ASSERT_EQ(instance.claim(), SingleInstance::Role::first) << c.name;
        const QString folder = QFileInfo(instance.socketPath()).path();
        EXPECT_EQ(folder, c.expectedFolder) << c.name;
        EXPECT_TRUE(isPrivate(folder)) << c.name;
        EXPECT_TRUE(QFile::exists(instance.socketPath())) << c.name;
    }
    EXPECT_TRUE(QDir::current().isEmpty()) << "nothing in the working folder";
    QDir::setCurrent(working);
}

// A cache folder that others may enter is no place for them either: this start then runs on alone.
TEST(InstanceFolder, WithoutAnyPrivateFolderTheStartRunsOnAlone) {
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    QDir(cache.path()).mkdir(QStringLiteral("corvane-tests-instance"));
    // Others may read and enter this folder, which is enough for it to be refused even though only
    // its owner may write to it.
    QFile::setPermissions(cache.filePath(QStringLiteral("corvane-tests-instance")), QFile::Permissions(0x7755));
    const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", QString());
    const ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.path());
    SingleInstance instance(QStringLiteral("corvane-tests"));
    EXPECT_EQ(instance.claim(), SingleInstance::Role::first);
    // An empty path means there is no socket, so later starts cannot find this one; it still
    // counts as the first and runs.
    EXPECT_TRUE(instance.socketPath().isEmpty());
    EXPECT_TRUE(QDir(cache.filePath(QStringLiteral("corvane-tests-instance"))).isEmpty());
}

} // namespace
