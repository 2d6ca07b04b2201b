#include "screens/login/bloc/login_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"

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
    if (const auto* email = std::get_if<EmailChanged>(&event)) {
        _onEmailChanged(*email);
    } else if (const auto* password = std::get_if<PasswordChanged>(&event)) {
        _onPasswordChanged(*password);
    } else {
        auto submitting = _onSubmitted();
        co_await std::move(submitting);
    }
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
    // One Enter stroke (or a repeat) must not start a second sign-in while one runs.
    if (!state().isValid || state().status == SubmissionStatus::inProgress)
        co_return;
    publishStatus(SubmissionStatus::inProgress, state().errorMessage);
    try {
        auto signingIn = _authenticationRepository.logIn(_clientId, state().email.value(), state().password.value(),
                                                         _acceptedRoles);
        co_await std::move(signingIn);
    } catch (const LogInException& rejection) {
        log().severe(rejection.message());
        publishStatus(SubmissionStatus::failure, rejection.message());
        _authenticationBloc->add(LogoutRequested{});
        co_return;
    } catch (const std::exception& failure) {
        log().shout(describe(failure));
        publishStatus(SubmissionStatus::failure, state().errorMessage);
        co_return;
    }
    log().info(QStringLiteral("Login successful"));
    publishStatus(SubmissionStatus::success, state().errorMessage);
    _authenticationBloc->add(FetchUserFromSharedPrefs{std::nullopt, true});
}

void LoginBloc::publishStatus(SubmissionStatus status, std::optional<QString> errorMessage) {
    LoginState next = state();
    next.status = status;
    next.errorMessage = std::move(errorMessage);
    emit(next);
}

} // namespace corvane
