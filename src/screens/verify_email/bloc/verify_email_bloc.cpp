#include "screens/verify_email/bloc/verify_email_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/overloaded.h"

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
    : FormBloc(VerifyEmailState{}, "VerifyEmailBloc"), _authenticationRepository(authenticationRepository) {}

QCoro::Task<> VerifyEmailBloc::handle(VerifyEmailEvent event) {
    return std::visit(Overloaded{
                          [this](const TokenChanged& e) {
                              return runAtOnce([&] { edit([&](VerifyEmailState& next) { next.token = VerifyTokenInput::dirty(e.token); }); });
                          },
                          [this](const Submitted&) { return submit(); },
                      },
                      event);
}

QCoro::Task<> VerifyEmailBloc::send() { return _authenticationRepository.verifyEmail(state().token.value()); }

void VerifyEmailBloc::refused(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const VerifyEmailFailedException& refusal) {
        log().warning(QStringLiteral("Error verifying email: ") + describe(refusal));
        publish(SubmissionStatus::failure, QStringLiteral(QT_TRANSLATE_NOOP("Message", "Failed to verify email")));
    } catch (const std::exception& other) {
        log().shout(QStringLiteral("Error verifying email: ") + describe(other));
        publish(SubmissionStatus::failure);
    }
}

void VerifyEmailBloc::succeeded() {
    log().info(QStringLiteral("Email verified"));
    publish(SubmissionStatus::success);
}

std::optional<Message> VerifyEmailBloc::messageFor(const VerifyEmailState&, const VerifyEmailState& after) const {
    if (after.status != SubmissionStatus::failure)
        return std::nullopt;
    return Message{after.errorMessage.value_or(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Verification Failure")))};
}

} // namespace corvane
