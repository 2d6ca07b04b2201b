/*
 * Keeps the three password inputs in one state, checks them as they are typed and sends the change
 * on submission. Each change handler replaces its input through edit, and revalidate derives
 * isValid from all three. The confirmation carries its own copy of the new password, so an edit of
 * either field rebuilds it. For a submission, send makes the repository call, refused turns a
 * failure into a status, and messageFor words the outcome for the user.
 */
#include "screens/account_settings/bloc/change_password_dialog_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/overloaded.h"
#include "screens/common/models/form_status.h"

namespace corvane {

using namespace change_password_dialog_event;

// The change handlers below write this text to the log, so it must never contain what was typed;
// an event added later needs the same care.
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

// Leaves the three inputs out, so a logged state shows no password.
QString toString(const ChangePasswordDialogState& state) {
    return QStringLiteral("ChangePasswordDialogState(status: %1, isValid: %2, errorMessage: %3)")
        .arg(toString(state.status), state.isValid ? QStringLiteral("true") : QStringLiteral("false"),
             state.errorMessage.value_or(QStringLiteral("null")));
}

ChangePasswordDialogBloc::ChangePasswordDialogBloc(AuthenticationRepository& authenticationRepository)
    : FormBloc(ChangePasswordDialogState{}, "ChangePasswordBloc"), _authenticationRepository(authenticationRepository) {}

// The lambdas capture e by reference, and e lives in this call's event, so they have to run before
// handle returns.
QCoro::Task<> ChangePasswordDialogBloc::handle(ChangePasswordDialogEvent event) {
    return std::visit(Overloaded{
                          [this](const CurrentPasswordChanged& e) { return runAtOnce([&] { _onCurrentPasswordChanged(e); }); },
                          [this](const NewPasswordChanged& e) { return runAtOnce([&] { _onNewPasswordChanged(e); }); },
                          [this](const ConfirmPasswordChanged& e) { return runAtOnce([&] { _onConfirmPasswordChanged(e); }); },
                          [this](const Submitted&) { return _onSubmitted(); },
                      },
                      event);
}

void ChangePasswordDialogBloc::_onCurrentPasswordChanged(const CurrentPasswordChanged& event) {
    log().info(QStringLiteral("CurrentPasswordChanged event: ") + toString(ChangePasswordDialogEvent(event)));
    edit([&](ChangePasswordDialogState& next) { next.currentPassword = PasswordInput::dirty(event.currentPassword); });
}

void ChangePasswordDialogBloc::_onNewPasswordChanged(const NewPasswordChanged& event) {
    log().info(QStringLiteral("NewPasswordChanged event: ") + toString(ChangePasswordDialogEvent(event)));
    // Without rebuilding the confirmation here, "abc" confirmed as "abc" would still count as
    // equal after the new password became "abd". An empty confirmation is built without dirty, so
    // it does not count as edited, even if it was typed in and cleared before.
    edit([&](ChangePasswordDialogState& next) {
        next.newPassword = PasswordInput::dirty(event.newPassword);
        // May refer into the input that is replaced next. That works because dirty takes its
        // arguments by value, so the text is copied before the assignment.
        const QString& confirmation = next.confirmPassword.value();
        next.confirmPassword = confirmation.isEmpty() ? ConfirmPasswordInput(event.newPassword)
                                                      : ConfirmPasswordInput::dirty(confirmation, event.newPassword);
    });
}

void ChangePasswordDialogBloc::_onConfirmPasswordChanged(const ConfirmPasswordChanged& event) {
    log().info(QStringLiteral("ConfirmPasswordChanged event: ") + toString(ChangePasswordDialogEvent(event)));
    edit([&](ChangePasswordDialogState& next) {
        // Compares with the new password as it stands in next; later edits of that one are
        // followed in _onNewPasswordChanged.
        next.confirmPassword = ConfirmPasswordInput::dirty(event.confirmPassword, next.newPassword.value());
    });
}

// isValid is derived and mayBeSent relies on it, so an input changed without passing through here
// would leave it stale.
void ChangePasswordDialogBloc::revalidate(ChangePasswordDialogState& next) const {
    next.isValid = allValid(next.currentPassword, next.newPassword, next.confirmPassword);
}

QCoro::Task<> ChangePasswordDialogBloc::_onSubmitted() {
    log().info(QStringLiteral("Submitted event: ChangePasswordDialogEvent.submitted()"));
    return submit();
}

// Reads the inputs from the state at the time of the call, not from the event. The confirmation is
// sent along too.
QCoro::Task<> ChangePasswordDialogBloc::send() {
    return _authenticationRepository.changePassword(state().currentPassword.value(), state().newPassword.value(),
                                                    state().confirmPassword.value());
}

// Rethrows to tell the failures apart by type, so failure must not be null. A
// ChangePasswordException gets its own text. Other standard exceptions are logged and published
// without one, which leaves the wording to messageFor.
void ChangePasswordDialogBloc::refused(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ChangePasswordException&) {
        publish(SubmissionStatus::failure, QStringLiteral(QT_TRANSLATE_NOOP("Message", "Failed to change password")));
    } catch (const std::exception& other) {
        log().shout(describe(other));
        publish(SubmissionStatus::failure);
    }
}

// Judges by the state after the change alone. A failure without an errorMessage gets the general
// text, and a status other than success or failure gives no message.
std::optional<Message> ChangePasswordDialogBloc::messageFor(const ChangePasswordDialogState&, const ChangePasswordDialogState& after) const {
    constexpr auto shownFor = std::chrono::seconds(5);
    if (after.status == SubmissionStatus::success)
        return Message{QStringLiteral(QT_TRANSLATE_NOOP("Message", "Password changed successfully")), shownFor};
    if (after.status == SubmissionStatus::failure)
        return Message{after.errorMessage.value_or(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Password change failed"))), shownFor};
    return std::nullopt;
}

} // namespace corvane
