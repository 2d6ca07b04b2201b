#pragma once

#include "domain/repositories/authentication_repository.h"
#include "screens/common/forms/form_bloc.h"
#include "screens/verify_email/bloc/verify_email_event.h"
#include "screens/verify_email/bloc/verify_email_state.h"

namespace corvane {

// Confirms the email address with the token the service sent; a token is used up by the first
// verification.
class VerifyEmailBloc : public FormBloc<VerifyEmailEvent, VerifyEmailState, verify_email_event::Submitted> {
public:
    explicit VerifyEmailBloc(AuthenticationRepository& authenticationRepository);

protected:
    QCoro::Task<> handle(VerifyEmailEvent event) override;
    std::optional<Message> messageFor(const VerifyEmailState& before, const VerifyEmailState& after) const override;
    void revalidate(VerifyEmailState& next) const override { next.isValid = next.token.isValid(); }
    bool mayBeSent(const VerifyEmailState& state) const override { return state.isValid; }
    QCoro::Task<> send() override;
    void refused(std::exception_ptr failure) override;
    void succeeded() override;

private:
    AuthenticationRepository& _authenticationRepository;
};

} // namespace corvane
