// Runs under AddressSanitizer: the ways this code base awaits coroutines must leave every object
// constructed exactly as often as it is destroyed. g++ 12 destroys some temporaries twice when they
// share a statement with co_await (aggregates with members that need a destructor, lambdas that
// capture such values, ?: over class temporaries); those forms are not used, and are not tried here.
#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

int constructed = 0;
int destroyed = 0;
int failures = 0;

// A class (not an aggregate) whose every copy owns memory, so that a double destruction is a double free.
class Tracked {
public:
    explicit Tracked(int value) : _value(new int(value)) { ++constructed; }
    Tracked(const Tracked& other) : _value(new int(*other._value)) { ++constructed; }
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() {
        delete _value;
        ++destroyed;
    }
    int value() const { return *_value; }

private:
    int* _value;
};

void expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

QCoro::Task<> pause() { co_await QCoro::sleepFor(2ms); }

QCoro::Task<QString> echo(QString text) {
    co_await pause();
    co_return text + QStringLiteral("!");
}

QCoro::Task<int> valueOf(Tracked tracked) {
    co_await pause();
    co_return tracked.value();
}

QCoro::Task<int> valueOfRef(const Tracked& tracked) {
    co_await pause();
    co_return tracked.value();
}

QCoro::Task<bool> isYes(QString text) {
    co_await pause();
    co_return text == QStringLiteral("yes");
}

QCoro::Task<> run() {
    expect(co_await echo(QStringLiteral("temporary task")) == QStringLiteral("temporary task!"), "temporary task");
    expect(co_await valueOf(Tracked(4)) == 4, "temporary class argument by value");
    expect(co_await valueOfRef(Tracked(5)) == 5, "temporary class argument by reference");
    const QString joined = QStringLiteral("a") + co_await echo(QStringLiteral("b"));
    expect(joined == QStringLiteral("ab!"), "co_await inside an expression");
    const int sum = co_await valueOf(Tracked(1)) + co_await valueOf(Tracked(2));
    expect(sum == 3, "two awaits in one expression");
    const bool answered = co_await isYes(QStringLiteral("yes"));
    if (answered)
        expect(co_await isYes(QStringLiteral("yes")), "await inside a branch");
    auto named = echo(QStringLiteral("named"));
    expect(co_await std::move(named) == QStringLiteral("named!"), "named task");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    []() -> QCoro::Task<> {
        co_await run();
        QCoreApplication::exit(0);
    }();
    QTimer::singleShot(10s, [] { QCoreApplication::exit(2); });
    const int status = QCoreApplication::exec();
    expect(status == 0, "finished in time");
    expect(constructed == destroyed, "every object destroyed exactly once");
    std::printf("constructed %d, destroyed %d, failures %d\n", constructed, destroyed, failures);
    return failures == 0 ? 0 : 1;
}
