#include "screens/login/login_page.h"

#include "platform/widgets/notice_bar.h"
#include "platform/widgets/scaffold.h"
#include "screens/common/sign_out_notices.h"
#include "screens/login/view/login_form.h"

namespace corvane {
namespace {

const QString signOutNoticeTag = QStringLiteral("signedOut");

QString noticeText(SignOutReason reason) {
    switch (reason) {
    case SignOutReason::idle:
        return LoginPage::tr("You were signed out because this computer was idle.");
    case SignOutReason::screenLocked:
        return LoginPage::tr("You were signed out because the screen was locked.");
    case SignOutReason::serviceUnreachable:
        return LoginPage::tr("You were signed out because the service could not be reached.");
    case SignOutReason::serviceRefused:
        return LoginPage::tr("You were signed out because the service refused the session.");
    }
    return {};
}

} // namespace

LoginPage::LoginPage(const AppContext& context, QWidget* parent)
    : FormPage(tr("Login"), QStringLiteral("loginPage"), parent),
      _bloc(context.authenticationRepository, context.authenticationBloc, context.policy.loginClientId,
            context.policy.acceptedRoles) {
    setForm(new LoginForm(_bloc.shared(), context.router, context.policy.showShortcuts));
    tellWhySignedOut(context.signOutNotices);
}

// Until the form is edited: then the user has moved on.
void LoginPage::tellWhySignedOut(SignOutNotices* notices) {
    const std::optional<SignOutReason> reason = notices ? notices->take() : std::nullopt;
    if (!reason)
        return;
    NoticeBar& notice = scaffold().noticeBar();
    notice.showNotice(signOutNoticeTag, noticeText(*reason));
    const LoginBloc& bloc = *_bloc.shared();
    connect(&bloc, &BlocBase::stateChanged, &notice, [&bloc, &notice, unedited = bloc.state()] {
        const LoginState& state = bloc.state();
        if (state.email.value() != unedited.email.value() || state.password.value() != unedited.password.value())
            notice.clear(signOutNoticeTag);
    });
}

} // namespace corvane
