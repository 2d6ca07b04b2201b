#include "screens/login/bloc/login_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/overloaded.h"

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
    : FormBloc(LoginState{}, "LoginBloc"), _authenticationRepository(authenticationRepository),
      _authenticationBloc(std::move(authenticationBloc)), _clientId(clientId), _acceptedRoles(std::move(acceptedRoles)) {}

QCoro::Task<> LoginBloc::handle(LoginEvent event) {
    return std::visit(Overloaded{
                          [this](const EmailChanged& e) {
                              return runAtOnce([&] { edit([&](LoginState& next) { next.email = LoginEmail::dirty(e.email); }); });
                          },
                          [this](const PasswordChanged& e) {
                              return runAtOnce([&] { edit([&](LoginState& next) { next.password = PasswordInput::dirty(e.password); }); });
                          },
                          [this](const Submitted&) { return submit(); },
                      },
                      event);
}

// Once signed in, the page is about to go: another submission would open a second session.
bool LoginBloc::mayBeSent(const LoginState& state) const { return state.isValid && !_signedIn; }

LoginState LoginBloc::inProgress(LoginState submitting) const {
    submitting.unkeptSignIn.reset();
    return submitting;
}

QCoro::Task<> LoginBloc::send() {
    return _authenticationRepository.logIn(_clientId, state().email.value(), state().password.value(), _acceptedRoles);
}

void LoginBloc::refused(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const LogInException& rejection) {
        log().severe(rejection.message());
        publish(SubmissionStatus::failure, rejection.message());
        _authenticationBloc->add(LogoutRequested{});
    } catch (const std::exception& other) {
        log().shout(describe(other));
        LoginState failed = withStatus(state(), SubmissionStatus::failure, state().errorMessage);
        failed.unkeptSignIn = keychainTroubleOf(other);
        emit(std::move(failed));
    }
}

void LoginBloc::succeeded() {
    _signedIn = true;
    log().info(QStringLiteral("Login successful"));
    publish(SubmissionStatus::success);
    _authenticationBloc->add(FetchUserFromSharedPrefs{std::nullopt, true});
}

std::optional<Message> LoginBloc::messageFor(const LoginState&, const LoginState& after) const {
    if (after.status != SubmissionStatus::failure)
        return std::nullopt;
    return Message{after.errorMessage.value_or(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Authentication Failure")))};
}

} // namespace corvane
