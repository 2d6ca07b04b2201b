#pragma once

#include "platform/bloc.h"
#include "screens/common/models/form_status.h"

#include <exception>
#include <variant>

namespace corvane {

// What every form's state holder does alike: a field's new value, and the submission, sent once at a
// time with its progress published. A form supplies its rules, its call and what the call's failures
// mean; State carries a status and an error message as FormStatus does.
template <typename Event, typename State, typename Submitted>
class FormBloc : public Bloc<Event, State> {
protected:
    using Bloc<Event, State>::Bloc;

    // One stroke, one submission: a further one while it runs could only repeat or undo it.
    Concurrency concurrencyOf(const Event& event) const override {
        return std::holds_alternative<Submitted>(event) ? Concurrency::ignoreWhileBusy : Concurrency::concurrent;
    }

    // The state with a field changed; the outcome of the last submission no longer stands.
    template <typename Change>
    void edit(Change change) {
        State next = this->state();
        change(next);
        next.status = SubmissionStatus::initial;
        revalidate(next);
        this->emit(std::move(next));
    }

    QCoro::Task<> submit() {
        if (!mayBeSent(this->state()))
            co_return;
        this->emit(inProgress(withStatus(this->state(), SubmissionStatus::inProgress, this->state().errorMessage)));
        std::exception_ptr failure;
        try {
            auto sending = send();
            co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            refused(failure);
        else
            succeeded();
    }

    void publish(SubmissionStatus status, std::optional<QString> errorMessage) {
        this->emit(withStatus(this->state(), status, std::move(errorMessage)));
    }
    void publish(SubmissionStatus status) { publish(status, this->state().errorMessage); }

    // Sets what the form's rules make of the fields as they now stand.
    virtual void revalidate(State& next) const = 0;
    virtual bool mayBeSent(const State& state) const = 0;
    virtual State inProgress(State submitting) const { return submitting; }
    virtual QCoro::Task<> send() = 0;
    // Says and publishes what the failure of the call means; rethrow it to tell its kind.
    virtual void refused(std::exception_ptr failure) = 0;
    virtual void succeeded() { publish(SubmissionStatus::success); }
};

} // namespace corvane
