#include "app/connection_banner.h"

#include "platform/net/proxy_logins.h"
#include "platform/widgets/form_page.h"
#include "platform/widgets/notice_bar.h"
#include "platform/widgets/router.h"
#include "screens/common/routes.h"
#include "screens/login/login_page.h"

#include <QNetworkInformation>

namespace corvane {

using namespace authentication_state;

ConnectionBanner::ConnectionBanner(ServiceReachability& reachability, Router& router,
                                   std::shared_ptr<AuthenticationBloc> authenticationBloc,
                                   std::chrono::milliseconds retryInterval, QObject* parent)
    : QObject(parent), _reachability(reachability), _router(router), _authenticationBloc(std::move(authenticationBloc)) {
    _retryTimer.setInterval(retryInterval);
    connect(&_retryTimer, &QTimer::timeout, this, &ConnectionBanner::retryOnItsOwn);
    connect(&_reachability, &ServiceReachability::unanswered, this, [this] {
        watchNetwork();
        show(true);
    });
    connect(&_reachability, &ServiceReachability::allAnswerAgain, this, &ConnectionBanner::hide);
    connect(&ProxyLogins::instance(), &ProxyLogins::loginGiven, this, [this] { retry(tag); });
    connect(&_router, &Router::pageShown, this, [this] { show(false); });
    connect(_authenticationBloc.get(), &BlocBase::stateChanged, this, &ConnectionBanner::followAuthentication);
}

void ConnectionBanner::followAuthentication() {
    const AuthenticationState& state = _authenticationBloc->state();
    if (std::holds_alternative<Loading>(state)) {
        _unansweredAtSignIn = _reachability.unansweredCount();
        return;
    }
    if (signedInUserOf(state))
        _storedSessionWaits = false;
    else if (std::holds_alternative<Unauthenticated>(state) && _unansweredAtSignIn)
        _storedSessionWaits = _reachability.unansweredCount() > *_unansweredAtSignIn;
    _unansweredAtSignIn.reset();
    if (_storedSessionWaits)
        _retryTimer.start();
    else
        _retryTimer.stop();
    if (NoticeBar* bar = noticeBarOf(_router.currentPage(), false); bar && bar->tag() == tag)
        show(true);
}

void ConnectionBanner::show(bool replacing) {
    if (_reachability.allAnswer())
        return;
    NoticeBar* bar = noticeBarOf(_router.currentPage(), true);
    if (!bar || (!replacing && !bar->tag().isEmpty() && bar->tag() != tag))
        return;
    const QString text = noticeText();
    if (bar->tag() == tag && bar->text() == text)
        return;
    bar->showNotice(tag, text, tr("Retry"));
    connect(bar, &NoticeBar::buttonClicked, this, &ConnectionBanner::retry, Qt::UniqueConnection);
}

QString ConnectionBanner::noticeText() const {
    using Failure = ServiceReachability::Failure;
    if (_reachability.failedBy(Failure::untrustedCertificate))
        return tr("The service's certificate is not trusted.");
    if (_reachability.failedBy(Failure::proxyRefused))
        return tr("The proxy refused the connection.");
    if (_storedSessionWaits && _router.location() == LoginPageRoute::location)
        return tr("Cannot reach the service. You are still signed in on this computer.");
    return tr("Cannot reach the service.");
}

void ConnectionBanner::hide() {
    if (NoticeBar* bar = noticeBarOf(_router.currentPage(), false))
        bar->clear(tag);
}

void ConnectionBanner::retry(const QString& shownTag) {
    if (shownTag != tag)
        return;
    if (_storedSessionWaits)
        signInFromStoredTokens();
    else
        _reachability.probeUnreachable();
}

void ConnectionBanner::signInFromStoredTokens() {
    if (!std::holds_alternative<Unauthenticated>(_authenticationBloc->state()))
        return;
    _log.info(QStringLiteral("Signing in again from the stored tokens"));
    _authenticationBloc->add(FetchUserFromSharedPrefs{std::nullopt, false});
}

// Only while nothing has been typed: a vet signing in as someone else is not interrupted.
void ConnectionBanner::retryOnItsOwn() {
    const NoticeBar* bar = noticeBarOf(_router.currentPage(), false);
    if (_storedSessionWaits && _router.location() == LoginPageRoute::location && bar && bar->tag() == tag &&
        loginFormUntouched())
        signInFromStoredTokens();
}

void ConnectionBanner::watchNetwork() {
    if (std::exchange(_watchingNetwork, true))
        return;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (reachability != QNetworkInformation::Reachability::Online)
                    return;
                if (_storedSessionWaits)
                    signInFromStoredTokens();
                else
                    _reachability.probeUnreachable();
            });
}

bool ConnectionBanner::loginFormUntouched() const {
    const auto* page = qobject_cast<LoginPage*>(_router.currentPage());
    if (!page)
        return false;
    const LoginState& state = page->bloc()->state();
    return state.email.value().isEmpty() && state.password.value().isEmpty();
}

} // namespace corvane
