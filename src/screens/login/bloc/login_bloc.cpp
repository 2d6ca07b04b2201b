#include "screens/login/bloc/login_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/overloaded.h"
#include "screens/common/models/form_status.h"

namespace corvane {

QString toString(const LoginState& state) {
    return QStringLiteral("LoginState(status: %1, errorMessage: %2, email: LoginEmail(value: %3, isPure: %4), "
                          "password: PasswordInput(isPure: %5), isValid: %6)")
        .arg(toString(state.status), state.errorMessage.value_or(QStringLiteral("null")), state.email.value(),
             state.email.isPure() ? QStringLiteral("true") : QStringLiteral("false"),
             state.password.isPure() ? QStringLiteral("true") : QStringLiteral("false"),
             state.isValid ? QStringLiteral("true") : QStringLiteral("false"));
}

LoginBloc::LoginBloc(AuthenticationRepository& authenticationRepository,
                     std::shared_ptr<AuthenticationBloc> authenticationBloc, LoginRequestClientId clientId,
                     QStringList acceptedRoles)
    : Bloc(LoginState{}, "LoginBloc"), _authenticationRepository(authenticationRepository),
      _authenticationBloc(std::move(authenticationBloc)), _clientId(clientId), _acceptedRoles(std::move(acceptedRoles)) {}

QCoro::Task<> LoginBloc::handle(LoginEvent event) {
    return std::visit(Overloaded{
                          [this](const EmailChanged& e) { return runAtOnce([&] { _onEmailChanged(e); }); },
                          [this](const PasswordChanged& e) { return runAtOnce([&] { _onPasswordChanged(e); }); },
                          [this](const Submitted&) { return _onSubmitted(); },
                      },
                      event);
}

// One Enter stroke (or a key repeat) must not start a second sign-in while one runs.
Concurrency LoginBloc::concurrencyOf(const LoginEvent& event) const {
    return std::holds_alternative<Submitted>(event) ? Concurrency::ignoreWhileBusy : Concurrency::concurrent;
}

void LoginBloc::_onEmailChanged(const EmailChanged& event) {
    LoginState next = state();
    next.email = LoginEmail::dirty(event.email);
    publishEdited(std::move(next));
}

void LoginBloc::_onPasswordChanged(const PasswordChanged& event) {
    LoginState next = state();
    next.password = PasswordInput::dirty(event.password);
    publishEdited(std::move(next));
}

void LoginBloc::publishEdited(LoginState next) {
    next.isValid = allValid(next.password, next.email);
    next.status = SubmissionStatus::initial;
    emit(std::move(next));
}

QCoro::Task<> LoginBloc::_onSubmitted() {
    // Once signed in, the page is about to go: another submission would open a second session.
    if (!state().isValid || _signedIn)
        co_return;
    LoginState submitting = withStatus(state(), SubmissionStatus::inProgress, state().errorMessage);
    submitting.unkeptSignIn.reset();
    emit(std::move(submitting));
    try {
        auto signingIn = _authenticationRepository.logIn(_clientId, state().email.value(), state().password.value(),
                                                         _acceptedRoles);
        co_await std::move(signingIn);
    } catch (const LogInException& rejection) {
        log().severe(rejection.message());
        emit(withStatus(state(), SubmissionStatus::failure, rejection.message()));
        _authenticationBloc->add(LogoutRequested{});
        co_return;
    } catch (const std::exception& failure) {
        log().shout(describe(failure));
        LoginState failed = withStatus(state(), SubmissionStatus::failure, state().errorMessage);
        failed.unkeptSignIn = keychainTroubleOf(failure);
        emit(std::move(failed));
        co_return;
    }
    _signedIn = true;
    log().info(QStringLiteral("Login successful"));
    emit(withStatus(state(), SubmissionStatus::success, state().errorMessage));
    _authenticationBloc->add(FetchUserFromSharedPrefs{std::nullopt, true});
}

std::optional<Message> LoginBloc::messageFor(const LoginState&, const LoginState& after) const {
    if (after.status != SubmissionStatus::failure)
        return std::nullopt;
    return Message{after.errorMessage.value_or(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Authentication Failure")))};
}

} // namespace corvane
