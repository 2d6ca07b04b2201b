#include "screens/verify_email/view/verify_email_form.h"

#include "platform/widgets/link_button.h"
#include "platform/widgets/message_presenter.h"
#include "platform/widgets/router.h"
#include "screens/common/routes.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {
namespace {

using namespace verify_email_event;
using Form = FormTable<VerifyEmailState, VerifyEmailEvent>;

const Form& verifyEmailForm() {
    static const Form form{
        "corvane::VerifyEmailForm",
        {
            {VerifyEmailForm::tokenInputKey, QT_TRANSLATE_NOOP("corvane::VerifyEmailForm", "Token"), false,
             [](QString value) -> VerifyEmailEvent { return TokenChanged{std::move(value)}; },
             [](const VerifyEmailState& state) {
                 return shownRuleError(VerifyTokenInput::rules, state.token.displayError(), QString());
             }},
        },
        VerifyEmailForm::tokenInputKey,
        {QT_TRANSLATE_NOOP("corvane::VerifyEmailForm", "Verify"), VerifyEmailForm::verifyButtonKey, VerifyEmailForm::progressIndicatorKey},
        Submitted{},
        [](const VerifyEmailState& state) { return state.isValid; },
    };
    return form;
}

} // namespace

VerifyEmailForm::VerifyEmailForm(std::shared_ptr<VerifyEmailBloc> bloc, Router& router, QWidget* parent)
    : QWidget(parent), _bloc(std::move(bloc)), _router(router) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    _form = std::make_unique<DeclaredForm<VerifyEmailBloc>>(verifyEmailForm(), _bloc, this, layout);
    layout->addWidget(buttonRow(router));
    connect(_bloc.get(), &BlocBase::stateChanged, this, [this] {
        if (_bloc->state().status == SubmissionStatus::success)
            _router.go(LoginPageRoute::location);
    });
    presentMessages(*_bloc, this);
    setFocusProxy(_form->fields().first());
}

QWidget* VerifyEmailForm::buttonRow(Router& router) {
    auto* row = new QWidget(this);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 8, 0, 0);
    column->addWidget(_form->addSubmitButton(row));
    auto* links = new QHBoxLayout;
    links->addWidget(linkButton(tr("Sign In"), signInButtonKey, LoginPageRoute::location, router, row));
    links->addWidget(linkButton(tr("Sign Up"), signUpButtonKey, SignUpPageRoute::location, router, row));
    column->addLayout(links);
    return row;
}

} // namespace corvane
