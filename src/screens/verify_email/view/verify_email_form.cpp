#include "screens/verify_email/view/verify_email_form.h"

#include "platform/widgets/busy_button.h"
#include "platform/widgets/link_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/router.h"
#include "platform/widgets/text_field.h"
#include "screens/common/routes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

VerifyEmailForm::VerifyEmailForm(std::shared_ptr<VerifyEmailBloc> bloc, Router& router, QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _router(router), _shown(_bloc->state()) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    _token = new TextField(tr("Token"), tokenInputKey, this);
    layout->addWidget(_token);
    layout->addWidget(buttonRow(router));
    connect(_token->edit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { _bloc->add(verify_email_event::TokenChanged{text}); });
    // As the button, which a progress indicator replaces while a verification runs.
    _token->setOnEnter([this] {
        if (_shown.token.isValid() && _shown.status != SubmissionStatus::inProgress)
            _bloc->add(verify_email_event::Submitted{});
    });
    connect(_bloc.get(), &BlocBase::stateChanged, this, [this] { follow(_bloc->state()); });
    presentMessages(*_bloc, this);
    setFocusProxy(_token);
}

QWidget* VerifyEmailForm::buttonRow(Router& router) {
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 8, 0, 0);
    _verifyButton = new BusyButton(tr("Verify"), verifyButtonKey, progressIndicatorKey, row);
    _verifyButton->setButtonEnabled(false);
    connect(_verifyButton, &BusyButton::clicked, this, [this] { _bloc->add(verify_email_event::Submitted{}); });
    column->addWidget(_verifyButton);
    auto* links = new QHBoxLayout;
    links->addWidget(linkButton(tr("Sign In"), signInButtonKey, LoginPageRoute::location, router, row));
    links->addWidget(linkButton(tr("Sign Up"), signUpButtonKey, SignUpPageRoute::location, router, row));
    column->addLayout(links);
    return row;
}

void VerifyEmailForm::follow(const VerifyEmailState& state) {
    if (state.token != _shown.token)
        _token->setError(state.token.displayError() ? std::optional(shownValidationText(text(*state.token.displayError())))
                                                     : std::nullopt);
    _verifyButton->setBusy(state.status == SubmissionStatus::inProgress);
    // The token on screen is the one being verified.
    _token->setReadOnly(state.status == SubmissionStatus::inProgress);
    _verifyButton->setButtonEnabled(state.token.isValid());
    if (state.status == SubmissionStatus::failure && _shown.status != SubmissionStatus::failure)
        focusAfterFailure({_token}, _verifyButton);
    _shown = state;
    if (state.status == SubmissionStatus::success)
        _router.go(LoginPageRoute::location);
}

} // namespace corvane
