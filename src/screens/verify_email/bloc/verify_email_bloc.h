#pragma once

#include "domain/repositories/authentication_repository.h"
#include "platform/bloc.h"
#include "screens/verify_email/bloc/verify_email_event.h"
#include "screens/verify_email/bloc/verify_email_state.h"

namespace corvane {

// Confirms the email address with the token the service sent.
class VerifyEmailBloc : public Bloc<VerifyEmailEvent, VerifyEmailState> {
public:
    explicit VerifyEmailBloc(AuthenticationRepository& authenticationRepository);

protected:
    QCoro::Task<> handle(VerifyEmailEvent event) override;
    Concurrency concurrencyOf(const VerifyEmailEvent& event) const override;
    std::optional<Message> messageFor(const VerifyEmailState& before, const VerifyEmailState& after) const override;

private:
    void _onTokenChanged(const verify_email_event::TokenChanged& event);
    QCoro::Task<> _onSubmitted();

    AuthenticationRepository& _authenticationRepository;
};

} // namespace corvane
