#include "screens/verify_email/bloc/verify_email_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/overloaded.h"
#include "screens/common/models/form_status.h"

namespace corvane {

using namespace verify_email_event;

QString toString(const VerifyEmailEvent& event) {
    return std::visit(Overloaded{
                          [](const TokenChanged& e) { return QStringLiteral("VerifyEmailEvent.tokenChanged(token: %1)").arg(e.token); },
                          [](const Submitted&) { return QStringLiteral("VerifyEmailEvent.submitted()"); },
                      },
                      event);
}

QString toString(const VerifyEmailState& state) {
    return QStringLiteral("VerifyEmailState(status: %1, errorMessage: %2, token: VerifyTokenInput(value: %3, isPure: %4))")
        .arg(toString(state.status), state.errorMessage.value_or(QStringLiteral("null")), state.token.value(),
             state.token.isPure() ? QStringLiteral("true") : QStringLiteral("false"));
}

VerifyEmailBloc::VerifyEmailBloc(AuthenticationRepository& authenticationRepository)
    : Bloc(VerifyEmailState{}, "VerifyEmailBloc"), _authenticationRepository(authenticationRepository) {}

QCoro::Task<> VerifyEmailBloc::handle(VerifyEmailEvent event) {
    return std::visit(Overloaded{
                          [this](const TokenChanged& e) { return runAtOnce([&] { _onTokenChanged(e); }); },
                          [this](const Submitted&) { return _onSubmitted(); },
                      },
                      event);
}

void VerifyEmailBloc::_onTokenChanged(const TokenChanged& event) {
    VerifyEmailState next = state();
    next.status = SubmissionStatus::initial;
    next.token = VerifyTokenInput::dirty(event.token);
    emit(std::move(next));
}

QCoro::Task<> VerifyEmailBloc::_onSubmitted() {
    if (state().token.isNotValid())
        co_return;
    emit(withStatus(state(), SubmissionStatus::inProgress, state().errorMessage));
    try {
        auto verifying = _authenticationRepository.verifyEmail(state().token.value());
        co_await std::move(verifying);
    } catch (const VerifyEmailFailedException& refusal) {
        log().warning(QStringLiteral("Error verifying email: ") + describe(refusal));
        emit(withStatus(state(), SubmissionStatus::failure, QStringLiteral(QT_TRANSLATE_NOOP("Message", "Failed to verify email"))));
        co_return;
    } catch (const std::exception& failure) {
        log().shout(QStringLiteral("Error verifying email: ") + describe(failure));
        emit(withStatus(state(), SubmissionStatus::failure, state().errorMessage));
        co_return;
    }
    log().info(QStringLiteral("Email verified"));
    emit(withStatus(state(), SubmissionStatus::success, state().errorMessage));
}

// One verification at a time: a token is used up by the first.
Concurrency VerifyEmailBloc::concurrencyOf(const VerifyEmailEvent& event) const {
    return std::holds_alternative<verify_email_event::Submitted>(event) ? Concurrency::ignoreWhileBusy
                                                                        : Concurrency::concurrent;
}

std::optional<Message> VerifyEmailBloc::messageFor(const VerifyEmailState&, const VerifyEmailState& after) const {
    if (after.status != SubmissionStatus::failure)
        return std::nullopt;
    return Message{after.errorMessage.value_or(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Verification Failure")))};
}

} // namespace corvane
