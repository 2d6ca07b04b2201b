/*
 * Turns reachability signals into one notice on the current page and, once every service answers,
 * into at most one sign-in from stored tokens. Failures and page changes lead to show(), which
 * picks the bar and the wording; the Retry button, a proxy login and a network that comes back all
 * ask the watch to probe. _bar remembers where the notice was put, so that it can be cleared
 * there, and _retryAsked carries a click on Retry over to the service's return.
 */
#include "screens/session/connection_banner.h"

#include "platform/net/proxy_logins.h"
#include "platform/widgets/form_page.h"
#include "platform/widgets/notice_bar.h"
#include "platform/widgets/router.h"
#include "screens/common/routes.h"

#include <QNetworkInformation>

namespace corvane {

using namespace authentication_state;

ConnectionBanner::ConnectionBanner(ServiceReachability& reachability, Router& router,
                                   std::shared_ptr<AuthenticationBloc> authenticationBloc, const TransferLimits& limits,
                                   QObject* parent)
    : QObject(parent), _reachability(reachability), _router(router), _authenticationBloc(std::move(authenticationBloc)),
      _watch(reachability, limits) {
    connect(&_reachability, &ServiceReachability::unanswered, this, [this] {
        // A Retry counts only until the next failure, so an old click cannot start a sign-in over
        // what was typed since.
        _retryAsked = false;
        watchNetwork();
        show(true);
    });
    connect(&_reachability, &ServiceReachability::allAnswerAgain, this, &ConnectionBanner::followReturn);
    // The missing proxy login may be why requests failed, so the services are asked without
    // waiting for the timer.
    connect(&ProxyLogins::instance(), &ProxyLogins::loginGiven, &_watch, &ServiceWatch::probeNow);
    connect(&_router, &Router::pageShown, this, [this] { show(false); });
    connect(&_authenticationBloc->facts(), &SessionFacts::changed, this, [this] {
        // The facts change only the wording. Without this test, show(true) would put the banner
        // over another notice.
        if (_bar && _bar->isShowing(tag))
            show(true);
    });
}

void ConnectionBanner::show(bool replacing) {
    if (_reachability.allAnswer())
        return;
    NoticeBar* bar = noticeBarOf(_router.currentPage(), true);
    // An empty tag means that the bar is free. After a page change a bar with some other notice is
    // left alone.
    if (!bar || (!replacing && !bar->tag().isEmpty() && !bar->isShowing(tag)))
        return;
    const QString text = noticeText();
    // Said again only when it changes, or as the answer to a Retry.
    if (bar->isShowing(tag) && bar->text() == text && !bar->isBusy())
        return;
    _bar = bar;
    bar->showNotice(tag, text, tr("Retry"));
    // The same bar can get the notice many times; without the unique connection one click would
    // run retry() once for each.
    connect(bar, &NoticeBar::buttonClicked, this, &ConnectionBanner::retry, Qt::UniqueConnection);
}

QString ConnectionBanner::noticeText() const {
    using Failure = ServiceReachability::Failure;
    if (_reachability.failedBy(Failure::untrustedCertificate))
        return tr("The service's certificate is not trusted.");
    if (_reachability.failedBy(Failure::proxyRefused))
        return tr("The proxy refused the connection.");
    if (_authenticationBloc->facts().storedSessionWaits() && _router.location() == LoginPageRoute::location)
        return tr("Cannot reach the service. You are still signed in on this computer.");
    return tr("Cannot reach the service.");
}

void ConnectionBanner::retry(const QString& shownTag) {
    // The bar also serves other notices, and their clicks arrive here with their own tags.
    if (shownTag != tag || !_bar)
        return;
    _retryAsked = true;
    _bar->setBusy(tag);
    _watch.probeNow();
}

// The banner goes from whatever page shows it; the stored session, if it waits, is tried once.
void ConnectionBanner::followReturn() {
    if (_bar)
        _bar->clear(tag);
    const SessionFacts& facts = _authenticationBloc->facts();
    // A click on Retry permits the sign-in even after typing. The exchange uses the click up, so
    // it serves one return only.
    if (facts.storedSessionWaits() && (std::exchange(_retryAsked, false) || !facts.signInTyped()))
        signInFromStoredTokens();
}

void ConnectionBanner::signInFromStoredTokens() {
    // A sign-in under way or already complete is left alone.
    if (!std::holds_alternative<Unauthenticated>(_authenticationBloc->state()))
        return;
    _log.info(QStringLiteral("Signing in again from the stored tokens"));
    _authenticationBloc->add(FetchUserFromSharedPrefs{std::nullopt, false, true});
}

void ConnectionBanner::watchNetwork() {
    // The flag is set before the backend loads, so the signal is connected at most once and a
    // failed load is not tried again. Without a backend the timed probes go on.
    if (std::exchange(_watchingNetwork, true))
        return;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                if (reachability == QNetworkInformation::Reachability::Online)
                    _watch.probeNow();
            });
}

} // namespace corvane
