#pragma once

#include "backend_api/generated/auth_api_enums.h"
#include "domain/repositories/authentication_repository.h"
#include "screens/common/forms/form_bloc.h"
#include "screens/sign_up/bloc/sign_up_event.h"
#include "screens/sign_up/bloc/sign_up_state.h"

namespace corvane {

// Validates the six fields, asks the service whether the email address and the display name are
// free while the user types, and registers on submit.
class SignUpBloc : public FormBloc<SignUpEvent, SignUpState, sign_up_event::Submitted> {
public:
    SignUpBloc(AuthenticationRepository& authenticationRepository, SignUpRequestClientId clientId);

    // The service's word on whether the address or the name is free; the inputs themselves hold only
    // values and local rules.
    static QCoro::Task<std::optional<SignUpEmailValidationError>> validateEmailInUse(AuthenticationRepository& repository,
                                                                                     QString email);
    static QCoro::Task<std::optional<SignUpDisplayNameInputError>>
    validateDisplayNameInUse(AuthenticationRepository& repository, QString displayName);

    // One of the two fields whose value the service checks.
    template <typename Input, typename Error>
    struct CheckedField {
        const char* key;
        Input SignUpFormz::*input;
        std::optional<Error> SignUpState::*error;
        bool SignUpState::*isChecking;
        bool SignUpState::*isCheckFailed;
        QCoro::Task<std::optional<Error>> (*checkInUse)(AuthenticationRepository&, QString);
    };

protected:
    QCoro::Task<> handle(SignUpEvent event) override;
    std::optional<Message> messageFor(const SignUpState& before, const SignUpState& after) const override;
    void revalidate(SignUpState& next) const override;
    bool mayBeSent(const SignUpState& state) const override { return state.isSubmittable; }
    QCoro::Task<> send() override;
    void refused(std::exception_ptr failure) override;
    void succeeded() override;

private:
    template <typename Input, typename Error>
    QCoro::Task<> _onCheckedFieldChanged(CheckedField<Input, Error> field, QString text);
    void _onPasswordChanged(const sign_up_event::PasswordChanged& event);
    QCoro::Task<> _onSubmitted();
    void publishFailure(std::optional<QString> errorMessage);

    AuthenticationRepository& _authenticationRepository;
    SignUpRequestClientId _clientId;
    // Only the newest check of a field may apply its answer.
    LatestPerKey<QString> _checks;
};

} // namespace corvane
