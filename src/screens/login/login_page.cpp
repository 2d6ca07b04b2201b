#include "screens/login/login_page.h"

#include "platform/widgets/notice_bar.h"
#include "platform/widgets/scaffold.h"
#include "screens/login/view/login_form.h"

namespace corvane {
namespace {

const QString signOutNoticeTag = QStringLiteral("signedOut");

// Empty where the keychain simply refused: its words are for the log.
QString keychainText(KeychainTrouble trouble) {
    switch (trouble) {
    case KeychainTrouble::silent:
        return LoginPage::tr("The keychain did not answer.");
    case KeychainTrouble::promptUnanswered:
        return LoginPage::tr("The keychain is waiting for you to allow access.");
    case KeychainTrouble::refused:
        break;
    }
    return {};
}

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
    case SignOutReason::keychainSilent:
        return keychainText(KeychainTrouble::silent);
    case SignOutReason::keychainPromptUnanswered:
        return keychainText(KeychainTrouble::promptUnanswered);
    case SignOutReason::notSignedIn:
    case SignOutReason::requested:
    case SignOutReason::storedSessionWaits:
        break;
    }
    return {};
}

bool fromTheKeychain(SignOutReason reason) {
    return reason == SignOutReason::keychainSilent || reason == SignOutReason::keychainPromptUnanswered;
}

const QString unkeptNoticeTag = QStringLiteral("unkeptSignIn");

QString unkeptText(KeychainTrouble trouble) {
    const QString unkept = LoginPage::tr("Your sign-in could not be kept in the keychain.");
    const QString cause = keychainText(trouble);
    return cause.isEmpty() ? unkept : unkept + u' ' + cause;
}

} // namespace

LoginPage::LoginPage(const AppContext& context, QWidget* parent)
    : FormPage(tr("Login"), QStringLiteral("loginPage"), parent),
      _bloc(context.authenticationRepository, context.authenticationBloc, context.policy.loginClientId,
            context.policy.acceptedRoles) {
    auto* form = new LoginForm(_bloc.shared(), context.router, context.policy.showShortcuts);
    setForm(form);
    SessionFacts& facts = context.authenticationBloc->facts();
    _keptEmail = facts.keptEmail();
    if (!_keptEmail.isEmpty())
        form->keepEmail(_keptEmail);
    tellWhySignedOut(context.authenticationBloc);
    noteTyping(facts);
    tellWhenTheSignInIsNotKept();
}

void LoginPage::noteTyping(SessionFacts& facts) {
    connect(_bloc.shared().get(), &BlocBase::stateChanged, this, [this, &facts] {
        if (edited())
            facts.noteSignInTyped();
    });
}

bool LoginPage::edited() const { return formText() != FormText{_keptEmail, QString()}; }

LoginPage::FormText LoginPage::formText() const {
    const LoginState& state = _bloc.shared()->state();
    return {state.email.value(), state.password.value()};
}

// Beside the transient message, until the next sign-in.
void LoginPage::tellWhenTheSignInIsNotKept() {
    NoticeBar& notice = scaffold().noticeBar();
    connect(_bloc.shared().get(), &BlocBase::stateChanged, &notice, [&notice, &bloc = *_bloc.shared()] {
        const LoginState& state = bloc.state();
        if (state.status == SubmissionStatus::failure && state.unkeptSignIn)
            notice.showNotice(unkeptNoticeTag, unkeptText(*state.unkeptSignIn));
        else if (state.status == SubmissionStatus::inProgress)
            notice.clear(unkeptNoticeTag);
    });
}

// Said when the page is built after the sign-out, or when a sign-out happens while it shows (a sign-in
// from this page that ended behind a locked screen), until the form is edited: then the user has moved
// on. What the keychain kept from the sign-in from the stored tokens may pass, so that notice's Retry
// tries it again.
void LoginPage::tellWhySignedOut(const std::shared_ptr<AuthenticationBloc>& authenticationBloc) {
    NoticeBar& notice = scaffold().noticeBar();
    // The form as the vet sees it then: being built, only the kept email, whose edit is still queued.
    const auto tell = [this, &notice, &facts = authenticationBloc->facts()](const FormText& shown) {
        const std::optional<SignOutReason> reason = facts.takeUntold();
        if (!reason)
            return;
        notice.showNotice(signOutNoticeTag, noticeText(*reason), fromTheKeychain(*reason) ? tr("Retry") : QString());
        _formWhenTold = shown;
    };
    tell(FormText{_keptEmail, QString()});
    connect(&authenticationBloc->facts(), &SessionFacts::changed, this, [this, tell] { tell(formText()); });
    connect(&notice, &NoticeBar::buttonClicked, this, [authenticationBloc](const QString& tag) {
        if (tag == signOutNoticeTag)
            authenticationBloc->add(FetchUserFromSharedPrefs{std::nullopt, false, true});
    });
    connect(_bloc.shared().get(), &BlocBase::stateChanged, &notice, [this, &notice] {
        if (notice.isShowing(signOutNoticeTag) && formText() != _formWhenTold)
            notice.clear(signOutNoticeTag);
    });
}

} // namespace corvane
