#include "screens/sign_up/sign_up_page.h"

#include "screens/sign_up/view/sign_up_form.h"
#include "screens/sign_up/view/sign_up_success.h"

#include <QStackedWidget>

namespace corvane {

SignUpPage::SignUpPage(const AppContext& context, QWidget* parent)
    : FormPage(tr("Sign Up"), pageKey, parent),
      _bloc(context.authenticationRepository, context.policy.signUpClientId), _content(new QStackedWidget) {
    auto* form = new SignUpForm(_bloc.shared(), context.router, _content);
    auto* success = new SignUpSuccessScreen(context.router, _content);
    _content->addWidget(form);
    _content->addWidget(success);
    _content->setFocusProxy(form);
    setForm(_content);
    connect(_bloc.shared().get(), &BlocBase::stateChanged, this, [this, success] {
        if (_bloc.shared()->state().status != SubmissionStatus::success || _content->currentWidget() == success)
            return;
        _content->setCurrentWidget(success);
        _content->setFocusProxy(success);
        success->setFocus();
    });
}

} // namespace corvane
