/*
 * Drives a small counter holder through its events and checks when handlers start, how they
 * interleave, what gets published and what stops after close. An event enters through add, handle
 * picks the work for that kind of event, and emit changes the state. The fixture records the
 * resulting values in published by listening to stateChanged. Handlers do not run inside add but
 * while the event loop turns, so the tests add events first, then wait or pump, then compare.
 * Timing cases use delays far enough apart to fix the expected order.
 */
#include "platform/bloc.h"
#include "platform/log_capture.h"
#include "platform/exception.h"
#include "platform/overloaded.h"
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
// Fails with a typed exception that carries no message.
struct FailSilently {};
class SilentFailure : public corvane::Exception {};
// A submission: dropped while the previous one still runs.
struct Submit {
    std::chrono::milliseconds duration;
    int value;
};
using Event = std::variant<Set, SetLater, Fail, FailSilently, Submit>;

struct State {
    int value = 0;
    bool operator==(const State&) const = default;
};
QString toString(const State& state) { return QStringLiteral("CounterState(value: %1)").arg(state.value); }

// Smallest holder that still shows each behaviour under test: immediate and delayed emissions,
// failures with and without a message, and one kind of event that is dropped while busy.
class CounterBloc : public Bloc<Event, State> {
public:
    CounterBloc() : Bloc(State{}, "CounterBloc") {}

protected:
    // This is not a coroutine itself; it returns the task of the chosen branch. The callbacks
    // given to runAtOnce reach into the event by reference, and the event ends with this call, so
    // they must not be kept for later. The delayed branches pass their numbers by value instead.
    QCoro::Task<> handle(Event event) override {
        return std::visit(Overloaded{
                              [this](const Set& set) { return runAtOnce([&] { emit({set.value}); }); },
                              [this](const SetLater& later) { return setLater(later.delay, later.value); },
                              [this](const Fail&) {
                                  // The state moves to -1 before the throw, so a test can tell
                                  // that an emission made ahead of the failure is kept.
                                  return runAtOnce([&] {
                                      emit({-1});
                                      throw corvane::Exception(QStringLiteral("handler broke"));
                                  });
                              },
                              [](const FailSilently&) { return runAtOnce([] { throw SilentFailure(); }); },
                              [this](const Submit& submit) { return setLater(submit.duration, submit.value); },
                          },
                          event);
    }
    // Submit is the one kind that gives way to a running predecessor. Every other kind may
    // overlap, which the interleaving test depends on.
    Concurrency concurrencyOf(const Event& event) const override {
        return std::holds_alternative<Submit>(event) ? Concurrency::ignoreWhileBusy : Concurrency::concurrent;
    }
    // A fall is worth a word, once per fall.
    std::optional<Message> messageFor(const State& before, const State& after) const override {
        // Equal values count as no fall: 5 to 2 gives a message, 2 to 3 gives none.
        if (after.value >= before.value)
            return std::nullopt;
        return Message{QStringLiteral("down from %1 to %2").arg(before.value).arg(after.value)};
    }

private:
    // The parameters are taken by value because the coroutine sleeps before it uses them;
    // references into the event would dangle by then. The emit can come after close, which the
    // close tests make use of.
    QCoro::Task<> setLater(std::chrono::milliseconds delay, int value) {
        co_await QCoro::sleepFor(delay);
        emit({value});
    }
};

} // namespace counter

using counter::CounterBloc;

class BlocSemantics : public ::testing::Test {
protected:
    BlocSemantics() {
        // The value is read while the signal is delivered, so published keeps the order of the
        // changes and not just the last one.
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this] { published << bloc->state().value; });
    }
    std::shared_ptr<CounterBloc> bloc = std::make_shared<CounterBloc>();
    QList<int> published;
};

TEST_F(BlocSemantics, AddReturnsBeforeTheHandlerRunsAndHandlersStartInOrder) {
    bloc->add(counter::Set{3});
    bloc->add(counter::Set{4});
    EXPECT_EQ(bloc->state().value, 0) << "nothing of the handler runs inside add";
    EXPECT_TRUE(published.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return published.size() == 2; }));
    EXPECT_EQ(published, QList<int>({3, 4}));
}

TEST_F(BlocSemantics, SubmissionArrivingWhileItsPredecessorRunsIsDropped) {
    // The first submission is busy for 40 ms, so the one carrying 2 is dropped even though it
    // would take no time. Set publishes 7 at once and the first submission follows with 1.
    bloc->add(counter::Submit{40ms, 1});
    bloc->add(counter::Submit{0ms, 2});
    bloc->add(counter::Set{7}); // other kinds are not held back
    ASSERT_TRUE(test::waitUntil([&] { return published.size() == 2; }));
    // Two values have arrived by now. Pumping on gives a submission that was queued instead of
    // dropped the time to show up as a third value.
    test::pump(60ms);
    EXPECT_EQ(published, QList<int>({7, 1}));
    bloc->add(counter::Submit{0ms, 3});
    ASSERT_TRUE(test::waitUntil([&] { return bloc->state().value == 3; })) << "accepted again once the first ended";
}

TEST_F(BlocSemantics, HandlersInterleaveAtTheirWaits) {
    bloc->add(counter::SetLater{80ms, 1});
    bloc->add(counter::SetLater{10ms, 2});
    bloc->add(counter::Set{5});
    ASSERT_TRUE(test::waitUntil([&] { return published.size() == 3; }));
    // The order follows the delays of 0, 10 and 80 ms, not the order of adding. Handlers run one
    // after another would give 1, 2, 5.
    EXPECT_EQ(published, QList<int>({5, 2, 1}));
}

// What a change says comes after the change itself, once, and a closed holder says nothing.
TEST_F(BlocSemantics, WhatAChangeSaysFollowsItOnceAndNeverAfterClose) {
    QStringList heard;
    // The current state is added to the text on purpose: "(now 2)" can appear only if the state
    // had already changed when the message was sent.
    QObject::connect(bloc.get(), &BlocBase::said, [&](const Message& message) {
        heard << QStringLiteral("%1 (now %2)").arg(message.text).arg(bloc->state().value);
    });
    for (int value : {5, 2, 2, 3, 1})
        bloc->add(counter::Set{value});
    // Five events give four publications, because the second 2 equals the current state. The falls
    // are 5 to 2 and 3 to 1.
    ASSERT_TRUE(test::waitUntil([&] { return published.size() == 4; }));
    EXPECT_EQ(heard, QStringList({"down from 5 to 2 (now 2)", "down from 3 to 1 (now 1)"}));
    // Going from 1 to 0 would be another fall, so a third message would be heard if close did not
    // silence the holder.
    bloc->add(counter::SetLater{20ms, 0});
    bloc->close();
    test::pump(60ms);
    EXPECT_EQ(heard.size(), 2);
}

TEST_F(BlocSemantics, EqualStateIsNotPublishedAgain) {
    bloc->add(counter::Set{4});
    bloc->add(counter::Set{4});
    // A fixed pump is needed here: waiting for one publication would stop before a wrong second
    // one could arrive.
    test::pump(20ms);
    EXPECT_EQ(published, QList<int>({4}));
}

TEST_F(BlocSemantics, EmissionsAfterCloseAreIgnored) {
    // One event is added before close and one after it; neither may move the state from its
    // initial 0.
    bloc->add(counter::SetLater{20ms, 7});
    bloc->close();
    bloc->add(counter::Set{8});
    test::pump(60ms);
    EXPECT_EQ(bloc->state().value, 0);
    EXPECT_TRUE(published.isEmpty());
}

// A closed holder starts no handler, not even for an event added just before it was closed: its
// page is gone and nothing may act for it.
TEST_F(BlocSemantics, EventsAfterCloseStartNoHandler) {
    const ScopedLogCapture capture;
    // Fail logs an error whenever its handler runs, so an empty log proves that neither event
    // started one.
    bloc->add(counter::Fail{});
    bloc->close();
    bloc->add(counter::Fail{});
    test::pump(20ms);
    EXPECT_TRUE(capture->records().empty());
}

TEST_F(BlocSemantics, EscapingExceptionIsLoggedAndStateStaysAsLastPublished) {
    const ScopedLogCapture capture;
    bloc->add(counter::Set{2});
    bloc->add(counter::Fail{});
    test::pump(20ms);
    EXPECT_EQ(bloc->state().value, -1);
    ASSERT_EQ(capture->records().size(), 1u);
    EXPECT_EQ(capture->records()[0].level, spdlog::level::err);
    EXPECT_TRUE(capture->records()[0].message.contains(QStringLiteral("handler broke")));
    // A failed handler must not end the holder: a later event is still handled.
    bloc->add(counter::Set{6});
    EXPECT_TRUE(test::waitUntil([&] { return bloc->state().value == 6; }));
}

// An exception without a message is still named, so the log explains what went wrong.
TEST_F(BlocSemantics, EscapingExceptionIsLoggedByItsTextForm) {
    const ScopedLogCapture capture;
    bloc->add(counter::FailSilently{});
    ASSERT_TRUE(test::waitUntil([&] { return !capture->records().empty(); }));
    // The text names the class without its namespace.
    EXPECT_EQ(capture->messages(), QStringList({"Unhandled error in event handler: Instance of 'SilentFailure'"}));
}

TEST(BlocLifetime, RunningHandlerKeepsAClosedHolderAliveUntilItEnds) {
    auto bloc = std::make_shared<CounterBloc>();
    // Watches the holder without owning it, so the test can see when it is destroyed.
    const std::weak_ptr<CounterBloc> watch = bloc;
    bloc->add(counter::SetLater{30ms, 9});
    bloc->close();
    // This drops the test's own reference. What keeps the object alive now is the work still
    // pending for the event, and it must let go once the event loop has dealt with it.
    bloc.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(test::waitUntil([&] { return watch.expired(); }));
}

TEST(BlocText, StateTextUsesTheStateTextForm) {
    auto bloc = std::make_shared<CounterBloc>();
    bloc->add(counter::Set{12});
    test::pump(10ms);
    EXPECT_EQ(bloc->stateText(), QStringLiteral("CounterState(value: 12)"));
}

TEST(LatestPerKey, OnlyTheNewestTicketOfAKeyIsLatest) {
    LatestPerKey<QString> checks;
    const auto first = checks.issue(QStringLiteral("email"));
    const auto other = checks.issue(QStringLiteral("displayName"));
    // A second ticket for "email" outdates the first one, while the ticket for "displayName" keeps
    // its standing.
    const auto second = checks.issue(QStringLiteral("email"));
    EXPECT_FALSE(checks.isLatest(first));
    EXPECT_TRUE(checks.isLatest(second));
    EXPECT_TRUE(checks.isLatest(other)) << "keys do not outdate one another";
}
