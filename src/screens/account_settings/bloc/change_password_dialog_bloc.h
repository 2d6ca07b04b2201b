/*
 * Declares the state holder of the change-password form: events enter through handle, and
 * messageFor picks the text for a finished submit. The three edit handlers share emitInputs as
 * their last step, while the submit is a coroutine that waits for the repository.
 */
#pragma once

#include "domain/repositories/authentication_repository.h"
#include "platform/bloc.h"
#include "screens/account_settings/bloc/change_password_dialog_event.h"
#include "screens/account_settings/bloc/change_password_dialog_state.h"

namespace corvane {

// Validates the three password fields and sends the change.
class ChangePasswordDialogBloc : public Bloc<ChangePasswordDialogEvent, ChangePasswordDialogState> {
public:
    explicit ChangePasswordDialogBloc(AuthenticationRepository& authenticationRepository);

protected:
    QCoro::Task<> handle(ChangePasswordDialogEvent event) override;
    Concurrency concurrencyOf(const ChangePasswordDialogEvent& event) const override;
    std::optional<Message> messageFor(const ChangePasswordDialogState& before, const ChangePasswordDialogState& after) const override;

private:
    void _onCurrentPasswordChanged(const change_password_dialog_event::CurrentPasswordChanged& event);
    void _onNewPasswordChanged(const change_password_dialog_event::NewPasswordChanged& event);
    void _onConfirmPasswordChanged(const change_password_dialog_event::ConfirmPasswordChanged& event);
    QCoro::Task<> _onSubmitted();
    // Takes an edited copy of the state and completes its status and validity before emitting it.
    void emitInputs(ChangePasswordDialogState next);

    // Held by reference, so the repository must outlive this object.
    AuthenticationRepository& _authenticationRepository;
};

} // namespace corvane
