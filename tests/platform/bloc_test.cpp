#include "platform/bloc.h"
#include "platform/exception.h"
#include "support/wait.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <variant>

using namespace corvane;
using namespace std::chrono_literals;

namespace counter {

struct Set {
    int value;
};
struct SetLater {
    std::chrono::milliseconds delay;
    int value;
};
struct Fail {};
using Event = std::variant<Set, SetLater, Fail>;

struct State {
    int value = 0;
    bool operator==(const State&) const = default;
};
QString toString(const State& state) { return QStringLiteral("CounterState(value: %1)").arg(state.value); }

class CounterBloc : public Bloc<Event, State> {
public:
    CounterBloc() : Bloc(State{}, "CounterBloc") {}

protected:
    QCoro::Task<> handle(Event event) override {
        if (const auto* set = std::get_if<Set>(&event)) {
            emit({set->value});
        } else if (const auto* later = std::get_if<SetLater>(&event)) {
            co_await QCoro::sleepFor(later->delay);
            emit({later->value});
        } else {
            emit({-1});
            throw corvane::Exception(QStringLiteral("handler broke"));
        }
        co_return;
    }
};

} // namespace counter

using counter::CounterBloc;

class BlocSemantics : public ::testing::Test {
protected:
    BlocSemantics() {
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this] { published << bloc->state().value; });
    }
    std::shared_ptr<CounterBloc> bloc = std::make_shared<CounterBloc>();
    QList<int> published;
};

TEST_F(BlocSemantics, AddRunsTheHandlerAtOnce) {
    bloc->add(counter::Set{3});
    EXPECT_EQ(bloc->state().value, 3);
    EXPECT_EQ(published, QList<int>({3}));
}

TEST_F(BlocSemantics, HandlersInterleaveAtTheirWaits) {
    bloc->add(counter::SetLater{80ms, 1});
    bloc->add(counter::SetLater{10ms, 2});
    bloc->add(counter::Set{5});
    ASSERT_TRUE(test::waitUntil([&] { return published.size() == 3; }));
    EXPECT_EQ(published, QList<int>({5, 2, 1}));
}

TEST_F(BlocSemantics, EqualStateIsNotPublishedAgain) {
    bloc->add(counter::Set{4});
    bloc->add(counter::Set{4});
    EXPECT_EQ(published, QList<int>({4}));
}

TEST_F(BlocSemantics, EmissionsAfterCloseAreIgnored) {
    bloc->add(counter::SetLater{20ms, 7});
    bloc->close();
    bloc->add(counter::Set{8});
    test::pump(60ms);
    EXPECT_EQ(bloc->state().value, 0);
    EXPECT_TRUE(published.isEmpty());
}

TEST_F(BlocSemantics, EscapingExceptionIsLoggedAndStateStaysAsLastPublished) {
    const ScopedLogCapture capture;
    bloc->add(counter::Set{2});
    bloc->add(counter::Fail{});
    EXPECT_EQ(bloc->state().value, -1);
    ASSERT_EQ(capture->records().size(), 1u);
    EXPECT_EQ(capture->records()[0].level, spdlog::level::err);
    EXPECT_TRUE(capture->records()[0].message.contains(QStringLiteral("handler broke")));
    bloc->add(counter::Set{6});
    EXPECT_EQ(bloc->state().value, 6);
}

TEST(BlocLifetime, RunningHandlerKeepsAClosedHolderAliveUntilItEnds) {
    auto bloc = std::make_shared<CounterBloc>();
    const std::weak_ptr<CounterBloc> watch = bloc;
    bloc->add(counter::SetLater{30ms, 9});
    bloc->close();
    bloc.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(test::waitUntil([&] { return watch.expired(); }));
}

TEST(BlocText, StateTextUsesTheStateTextForm) {
    auto bloc = std::make_shared<CounterBloc>();
    bloc->add(counter::Set{12});
    EXPECT_EQ(bloc->stateText(), QStringLiteral("CounterState(value: 12)"));
}
