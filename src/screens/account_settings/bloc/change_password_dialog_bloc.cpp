/*
 * Turns edits of three password fields into a checked form state and, on submit, into one call to
 * the authentication repository. Each edit copies the current state, replaces its input and goes
 * through emitInputs, which resets the status and works out validity again. A submit runs only
 * from a valid state and moves the status through inProgress to success or failure. messageFor
 * then turns those two end statuses into short messages.
 */
#include "screens/account_settings/bloc/change_password_dialog_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/overloaded.h"
#include "screens/common/models/form_status.h"

namespace corvane {

using namespace change_password_dialog_event;

QString toString(const ChangePasswordDialogEvent& event) {
    return std::visit(Overloaded{
                          [](const CurrentPasswordChanged&) {
                              return QStringLiteral("ChangePasswordDialogEvent.currentPasswordChanged(currentPassword: hidden)");
                          },
                          [](const NewPasswordChanged&) {
                              return QStringLiteral("ChangePasswordDialogEvent.newPasswordChanged(newPassword: hidden)");
                          },
                          [](const ConfirmPasswordChanged&) {
                              return QStringLiteral("ChangePasswordDialogEvent.confirmPasswordChanged(confirmPassword: hidden)");
                          },
                          [](const Submitted&) { return QStringLiteral("ChangePasswordDialogEvent.submitted()"); },
                      },
                      event);
}

QString toString(const ChangePasswordDialogState& state) {
    // All three texts go in through one arg call, so a "%1" inside the error message is not taken
    // for a placeholder.
    return QStringLiteral("ChangePasswordDialogState(status: %1, isValid: %2, errorMessage: %3)")
        .arg(toString(state.status), state.isValid ? QStringLiteral("true") : QStringLiteral("false"),
             state.errorMessage.value_or(QStringLiteral("null")));
}

ChangePasswordDialogBloc::ChangePasswordDialogBloc(AuthenticationRepository& authenticationRepository)
    : Bloc(ChangePasswordDialogState{}, "ChangePasswordBloc"), _authenticationRepository(authenticationRepository) {}

// A plain function, not a coroutine: event is gone once it returns. The edit lambdas hold
// references into event, so runAtOnce must have run them by then; _onSubmitted takes nothing from
// the event and may outlast it.
QCoro::Task<> ChangePasswordDialogBloc::handle(ChangePasswordDialogEvent event) {
    return std::visit(Overloaded{
                          [this](const CurrentPasswordChanged& e) { return runAtOnce([&] { _onCurrentPasswordChanged(e); }); },
                          [this](const NewPasswordChanged& e) { return runAtOnce([&] { _onNewPasswordChanged(e); }); },
                          [this](const ConfirmPasswordChanged& e) { return runAtOnce([&] { _onConfirmPasswordChanged(e); }); },
                          [this](const Submitted&) { return _onSubmitted(); },
                      },
                      event);
}

// One press, one change: a further press while the change is on its way would be refused by the
// service once the first succeeded, and its failure would cover the success.
Concurrency ChangePasswordDialogBloc::concurrencyOf(const ChangePasswordDialogEvent& event) const {
    return std::holds_alternative<Submitted>(event) ? Concurrency::ignoreWhileBusy : Concurrency::concurrent;
}

void ChangePasswordDialogBloc::_onCurrentPasswordChanged(const CurrentPasswordChanged& event) {
    log().info(QStringLiteral("CurrentPasswordChanged event: ") + toString(ChangePasswordDialogEvent(event)));
    ChangePasswordDialogState next = state();
    next.currentPassword = PasswordInput::dirty(event.currentPassword);
    emitInputs(std::move(next));
}

void ChangePasswordDialogBloc::_onNewPasswordChanged(const NewPasswordChanged& event) {
    log().info(QStringLiteral("NewPasswordChanged event: ") + toString(ChangePasswordDialogEvent(event)));
    ChangePasswordDialogState next = state();
    next.newPassword = PasswordInput::dirty(event.newPassword);
    // The confirmation carries the password it is compared with, so it is rebuilt here or it would
    // go on being compared with the old one. With "abc" typed as confirmation and the new password
    // changed to "abcd", the rebuilt input pairs "abc" with "abcd". An empty confirmation is not
    // made dirty, as nothing stands in that field yet.
    const QString& confirmation = next.confirmPassword.value();
    next.confirmPassword = confirmation.isEmpty() ? ConfirmPasswordInput(event.newPassword)
                                                  : ConfirmPasswordInput::dirty(confirmation, event.newPassword);
    emitInputs(std::move(next));
}

void ChangePasswordDialogBloc::_onConfirmPasswordChanged(const ConfirmPasswordChanged& event) {
    log().info(QStringLiteral("ConfirmPasswordChanged event: ") + toString(ChangePasswordDialogEvent(event)));
    ChangePasswordDialogState next = state();
    // Pairs the typed text with the new password now in the state; a later edit of that password
    // pairs them afresh.
    next.confirmPassword = ConfirmPasswordInput::dirty(event.confirmPassword, next.newPassword.value());
    emitInputs(std::move(next));
}

// Common end of the three edits. Going back to initial keeps messageFor from telling an earlier
// success or failure again, and validity covers all three inputs because _onSubmitted relies on
// the stored flag alone.
void ChangePasswordDialogBloc::emitInputs(ChangePasswordDialogState next) {
    next.status = SubmissionStatus::initial;
    next.isValid = allValid(next.currentPassword, next.newPassword, next.confirmPassword);
    emit(std::move(next));
}

QCoro::Task<> ChangePasswordDialogBloc::_onSubmitted() {
    log().info(QStringLiteral("Submitted event: ChangePasswordDialogEvent.submitted()"));
    // An invalid form emits nothing, so neither the status nor a message changes.
    if (!state().isValid)
        co_return;
    emit(withStatus(state(), SubmissionStatus::inProgress, state().errorMessage));
    try {
        // The passwords are read from the state before the first suspension. Call and wait both
        // stand inside the try, so a failure on either side ends in a failure status.
        auto changing = _authenticationRepository.changePassword(
            state().currentPassword.value(), state().newPassword.value(), state().confirmPassword.value());
        co_await std::move(changing);
    } catch (const ChangePasswordException&) {
        // QT_TRANSLATE_NOOP only marks the text for the translation tools: the state holds the
        // source text, not a translated one.
        emit(withStatus(state(), SubmissionStatus::failure, QStringLiteral(QT_TRANSLATE_NOOP("Message", "Failed to change password"))));
        co_return;
    } catch (const std::exception& failure) {
        // The details of any other failure go to the log only; the state keeps the error message
        // it had, and messageFor has a general text for when there is none.
        log().shout(describe(failure));
        emit(withStatus(state(), SubmissionStatus::failure, state().errorMessage));
        co_return;
    }
    emit(withStatus(state(), SubmissionStatus::success, state().errorMessage));
}

// Judges by the new state alone: initial and inProgress give no message.
std::optional<Message> ChangePasswordDialogBloc::messageFor(const ChangePasswordDialogState&, const ChangePasswordDialogState& after) const {
    constexpr auto shownFor = std::chrono::seconds(5);
    if (after.status == SubmissionStatus::success)
        return Message{QStringLiteral(QT_TRANSLATE_NOOP("Message", "Password changed successfully")), shownFor};
    if (after.status == SubmissionStatus::failure)
        return Message{after.errorMessage.value_or(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Password change failed"))), shownFor};
    return std::nullopt;
}

} // namespace corvane
