#include "screens/sign_up/bloc/sign_up_bloc.h"

#include "domain/exceptions/authentication_exceptions.h"
#include "platform/overloaded.h"
#include "screens/common/models/form_status.h"

namespace corvane {

using namespace sign_up_event;

namespace {

// The text form of an error value: "Type.value", or "null" for none.
template <typename Error>
QString errorText(const char* type, std::initializer_list<const char*> names, const std::optional<Error>& error) {
    return error ? QLatin1String(type) + QLatin1Char('.') + QLatin1String(names.begin()[static_cast<int>(*error)])
                 : QStringLiteral("null");
}

QString errorText(const std::optional<SignUpEmailValidationError>& error) {
    return errorText("SignUpEmailValidationError", {"empty", "invalid", "inUse"}, error);
}

QString errorText(const std::optional<SignUpDisplayNameInputError>& error) {
    return errorText("SignUpDisplayNameInputError", {"empty", "tooLong", "inUse"}, error);
}

const SignUpBloc::CheckedField<SignUpEmail, SignUpEmailValidationError> emailField{
    "email", &SignUpFormz::email, &SignUpState::emailError, &SignUpState::isEmailChecking,
    &SignUpState::isEmailCheckFailed, &SignUpBloc::validateEmailInUse};

const SignUpBloc::CheckedField<SignUpDisplayNameInput, SignUpDisplayNameInputError> displayNameField{
    "displayName", &SignUpFormz::displayName, &SignUpState::displayNameError, &SignUpState::isDisplayNameChecking,
    &SignUpState::isDisplayNameCheckFailed, &SignUpBloc::validateDisplayNameInUse};

} // namespace

QCoro::Task<std::optional<SignUpEmailValidationError>> SignUpBloc::validateEmailInUse(AuthenticationRepository& repository,
                                                                                     QString email) {
    auto checking = repository.checkEmailExists(std::move(email));
    const bool taken = co_await std::move(checking);
    co_return taken ? std::optional(SignUpEmailValidationError::inUse) : std::nullopt;
}

QCoro::Task<std::optional<SignUpDisplayNameInputError>>
SignUpBloc::validateDisplayNameInUse(AuthenticationRepository& repository, QString displayName) {
    auto checking = repository.checkUsernameExists(std::move(displayName));
    const bool taken = co_await std::move(checking);
    co_return taken ? std::optional(SignUpDisplayNameInputError::inUse) : std::nullopt;
}

QString toString(const SignUpEvent& event) {
    return std::visit(
        Overloaded{
            [](const EmailChanged& e) { return QStringLiteral("SignUpEvent.emailChanged(email: %1)").arg(e.email); },
            [](const DisplayNameChanged& e) {
                return QStringLiteral("SignUpEvent.displayNameChanged(displayName: %1)").arg(e.displayName);
            },
            [](const FirstNameChanged& e) {
                return QStringLiteral("SignUpEvent.firstNameChanged(firstName: %1)").arg(e.firstName);
            },
            [](const LastNameChanged& e) {
                return QStringLiteral("SignUpEvent.lastNameChanged(lastName: %1)").arg(e.lastName);
            },
            [](const PasswordChanged&) { return QStringLiteral("SignUpEvent.passwordChanged(password: ***)"); },
            [](const ConfirmedPasswordChanged&) {
                return QStringLiteral("SignUpEvent.confirmedPasswordChanged(confirmedPassword: ***)");
            },
            [](const Submitted&) { return QStringLiteral("SignUpEvent.submitted()"); },
        },
        event);
}

QString toString(const SignUpState& state) {
    return QStringLiteral("SignUpState(status: ") + toString(state.status) + QStringLiteral(", errorMessage: ") +
           state.errorMessage.value_or(QStringLiteral("null")) + QStringLiteral(", formz: ") + toString(state.formz) +
           QStringLiteral(", emailError: ") + errorText(state.emailError) + QStringLiteral(", isEmailChecking: ") +
           flagText(state.isEmailChecking) + QStringLiteral(", displayNameError: ") + errorText(state.displayNameError) +
           QStringLiteral(", isDisplayNameChecking: ") + flagText(state.isDisplayNameChecking) +
           QStringLiteral(", isSubmittable: ") + flagText(state.isSubmittable) + QLatin1Char(')');
}

SignUpBloc::SignUpBloc(AuthenticationRepository& authenticationRepository, SignUpRequestClientId clientId)
    : FormBloc(SignUpState{}, "SignUpBloc"), _authenticationRepository(authenticationRepository), _clientId(clientId) {}

QCoro::Task<> SignUpBloc::handle(SignUpEvent event) {
    return std::visit(
        Overloaded{
            [this](const EmailChanged& e) { return _onCheckedFieldChanged(emailField, e.email); },
            [this](const DisplayNameChanged& e) { return _onCheckedFieldChanged(displayNameField, e.displayName); },
            [this](const FirstNameChanged& e) {
                return runAtOnce([&] { edit([&](SignUpState& next) { next.formz.firstName = NameInput::dirty(e.firstName); }); });
            },
            [this](const LastNameChanged& e) {
                return runAtOnce([&] { edit([&](SignUpState& next) { next.formz.lastName = NameInput::dirty(e.lastName); }); });
            },
            [this](const PasswordChanged& e) { return runAtOnce([&] { _onPasswordChanged(e); }); },
            [this](const ConfirmedPasswordChanged& e) {
                return runAtOnce([&] {
                    edit([&](SignUpState& next) {
                        next.formz.confirmedPassword =
                            PasswordConfirmInput::dirty(e.confirmedPassword, next.formz.password.value());
                    });
                });
            },
            [this](const Submitted&) { return _onSubmitted(); },
        },
        event);
}

void SignUpBloc::revalidate(SignUpState& next) const {
    next.isSubmittable = next.formz.isSubmittable() && next.areApiFieldsSubmittable();
}

// An answer is applied only while its check is the field's newest, so to the value it was asked
// about, and it changes nothing but that field's verdict: the form stays the one the user typed last.
template <typename Input, typename Error>
QCoro::Task<> SignUpBloc::_onCheckedFieldChanged(CheckedField<Input, Error> field, QString text) {
    const auto ticket = _checks.issue(QLatin1String(field.key));
    SignUpState next = state();
    next.formz.*field.input = Input::dirty(text);
    next.*field.isCheckFailed = false;
    next.isSubmittable = false;
    if (const std::optional<Error> invalid = (next.formz.*field.input).error()) {
        next.status = SubmissionStatus::initial;
        next.*field.error = invalid;
        next.*field.isChecking = false;
        emit(std::move(next));
        co_return;
    }
    next.*field.isChecking = true;
    emit(std::move(next));

    std::optional<Error> inUse;
    try {
        auto checking = field.checkInUse(_authenticationRepository, text);
        inUse = co_await std::move(checking);
    } catch (const std::exception& failure) {
        if (!_checks.isLatest(ticket))
            co_return;
        log().severe(QStringLiteral("availability check of %1 failed: ").arg(QLatin1String(field.key)) + describe(failure));
        SignUpState failed = state();
        failed.*field.isChecking = false;
        failed.*field.isCheckFailed = true;
        failed.isSubmittable = false;
        emit(std::move(failed));
        co_return;
    }
    if constexpr (std::is_same_v<Input, SignUpEmail>)
        log().fine(QStringLiteral("emailInUseError: ") + errorText(inUse));
    if (!_checks.isLatest(ticket))
        co_return;
    SignUpState checked = state();
    checked.status = SubmissionStatus::initial;
    checked.*field.error = inUse;
    checked.*field.isChecking = false;
    revalidate(checked);
    emit(std::move(checked));
}

void SignUpBloc::_onPasswordChanged(const PasswordChanged& event) {
    edit([&](SignUpState& next) {
        SignUpFormz& formz = next.formz;
        formz.password = PasswordInput::dirty(event.password);
        formz.confirmedPassword = formz.confirmedPassword.isPure()
                                      ? PasswordConfirmInput(event.password)
                                      : PasswordConfirmInput::dirty(formz.confirmedPassword.value(), event.password);
    });
}

// A refused submission says what is missing; submit() then sends nothing.
QCoro::Task<> SignUpBloc::_onSubmitted() {
    if (!state().isSubmittable)
        publish(SubmissionStatus::failure, QStringLiteral(QT_TRANSLATE_NOOP("Message", "Please fill out all fields")));
    return submit();
}

QCoro::Task<> SignUpBloc::send() {
    const SignUpFormz& formz = state().formz;
    return _authenticationRepository.signUp(_clientId, formz.email.value(), formz.displayName.value(), formz.firstName.value(),
                                            formz.lastName.value(), formz.password.value());
}

void SignUpBloc::refused(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SignUpUserAlreadyExistsException& taken) {
        log().warning(describe(taken));
        log().warning(QStringLiteral("User already exists. emailExists: %1 usernameExists: %2")
                          .arg(flagText(taken.emailExists()), flagText(taken.usernameExists())));
        SignUpState failed = withStatus(state(), SubmissionStatus::failure, taken.message());
        failed.emailError = taken.emailExists() ? std::optional(SignUpEmailValidationError::inUse) : std::nullopt;
        failed.displayNameError =
            taken.usernameExists() ? std::optional(SignUpDisplayNameInputError::inUse) : std::nullopt;
        failed.isSubmittable = false;
        emit(std::move(failed));
    } catch (const SignUpException& refusal) {
        log().warning(describe(refusal));
        publishFailure(refusal.message());
    } catch (const std::exception& other) {
        log().shout(describe(other));
        publishFailure(describe(other));
    }
}

void SignUpBloc::succeeded() {
    log().fine(QStringLiteral("sign up successful"));
    publish(SubmissionStatus::success);
}

void SignUpBloc::publishFailure(std::optional<QString> errorMessage) {
    SignUpState failed = withStatus(state(), SubmissionStatus::failure, std::move(errorMessage));
    failed.isSubmittable = false;
    emit(std::move(failed));
}

std::optional<Message> SignUpBloc::messageFor(const SignUpState& before, const SignUpState& after) const {
    if (after.status == before.status || after.status != SubmissionStatus::failure)
        return std::nullopt;
    return Message{after.errorMessage.value_or(QStringLiteral(QT_TRANSLATE_NOOP("Message", "Sign Up Failure")))};
}

} // namespace corvane
