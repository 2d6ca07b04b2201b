/*
 * Exercises a notifier that turns a bloc's state changes into a debounced changed() signal.
 * TickBloc emits each event it gets as its new state, so add() on the bloc sets the notifier
 * going. Results are read from the signal count and the captured log, and where the capture is
 * declared decides which lines it sees.
 */
#include "screens/common/utils/stream_to_listenable.h"
#include "platform/log_capture.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

struct Tick {
    int value;
    bool operator==(const Tick&) const = default;
};
QString toString(const Tick& tick) { return QStringLiteral("Tick(value: %1)").arg(tick.value); }

class TickBloc : public Bloc<std::variant<Tick>, Tick> {
public:
    TickBloc() : Bloc(Tick{0}, "TickBloc") {}

protected:
    QCoro::Task<> handle(std::variant<Tick> event) override {
        return std::visit([this](const Tick& tick) { return runAtOnce([&] { emit(tick); }); }, event);
    }
};

} // namespace

TEST(StreamToListenable, NotifiesOnceAtConstructionAndLogsIt) {
    // Made before the notifier, because the expected line is logged while that is constructed.
    const ScopedLogCapture capture;
    auto bloc = std::make_shared<TickBloc>();
    StreamToListenable notifier({bloc.get()});
    EXPECT_EQ(notifier.subscriptions().size(), 1);
    EXPECT_EQ(capture->messages(), QStringList({"Initial notifyListeners call"}));
}

TEST(StreamToListenable, TwoChangesCloseTogetherGiveOneNotificationAfterTheSecond) {
    auto bloc = std::make_shared<TickBloc>();
    StreamToListenable notifier({bloc.get()});
    const ScopedLogCapture capture;
    QElapsedTimer sinceSecond;
    qint64 notifiedAfter = -1;
    int notifications = 0;
    QObject::connect(&notifier, &StreamToListenable::changed, [&] {
        ++notifications;
        notifiedAfter = sinceSecond.elapsed();
    });

    bloc->add(Tick{1});
    // 100 ms is well under the 300 ms checked below, so the second change arrives while the first
    // is still waiting.
    test::pump(100ms);
    sinceSecond.start();
    bloc->add(Tick{2});
    ASSERT_TRUE(test::waitUntil([&] { return notifications > 0; }));
    // Runs on for more than another 300 ms, so that a late second notification would be counted.
    test::pump(400ms);

    EXPECT_EQ(notifications, 1);
    // Measured from the second change: a wait not restarted by it would end about 200 ms after it
    // and fail here.
    EXPECT_GE(notifiedAfter, 300);
    EXPECT_EQ(capture->messages(), QStringList({"Stream event received: Tick(value: 1)",
                                                "Stream event received: Tick(value: 2)", "Calling notifyListeners"}));
}

TEST(StreamToListenable, ChangesFurtherApartThanTheDebounceNotifyEach) {
    auto bloc = std::make_shared<TickBloc>();
    StreamToListenable notifier({bloc.get()});
    int notifications = 0;
    QObject::connect(&notifier, &StreamToListenable::changed, [&] { ++notifications; });
    bloc->add(Tick{1});
    ASSERT_TRUE(test::waitUntil([&] { return notifications == 1; }));
    bloc->add(Tick{2});
    EXPECT_TRUE(test::waitUntil([&] { return notifications == 2; }));
}
