/*
 * Supplies the parts of the shared form bloc that are particular to changing a password. Typing
 * events update the inputs and, through revalidate, the isValid flag; a Submitted event leads to
 * send, and a failure is handled by refused. The outcome reaches the user by way of messageFor.
 */
#pragma once

#include "domain/repositories/authentication_repository.h"
#include "screens/account_settings/bloc/change_password_dialog_event.h"
#include "screens/account_settings/bloc/change_password_dialog_state.h"
#include "screens/common/forms/form_bloc.h"

namespace corvane {

// Validates the three password fields and sends the change.
class ChangePasswordDialogBloc
    : public FormBloc<ChangePasswordDialogEvent, ChangePasswordDialogState, change_password_dialog_event::Submitted> {
public:
    explicit ChangePasswordDialogBloc(AuthenticationRepository& authenticationRepository);

protected:
    QCoro::Task<> handle(ChangePasswordDialogEvent event) override;
    std::optional<Message> messageFor(const ChangePasswordDialogState& before, const ChangePasswordDialogState& after) const override;
    void revalidate(ChangePasswordDialogState& next) const override;
    // Trusts the flag revalidate stored last and does not check the inputs again.
    bool mayBeSent(const ChangePasswordDialogState& state) const override { return state.isValid; }
    QCoro::Task<> send() override;
    void refused(std::exception_ptr failure) override;

private:
    void _onCurrentPasswordChanged(const change_password_dialog_event::CurrentPasswordChanged& event);
    void _onNewPasswordChanged(const change_password_dialog_event::NewPasswordChanged& event);
    void _onConfirmPasswordChanged(const change_password_dialog_event::ConfirmPasswordChanged& event);
    QCoro::Task<> _onSubmitted();

    // Held by reference, so the repository must outlive this bloc.
    AuthenticationRepository& _authenticationRepository;
};

} // namespace corvane
