#pragma once

#include "platform/logging.h"
#include "platform/net/service_reachability.h"
#include "platform/net/transfer_limits.h"
#include "screens/authentication/bloc/authentication_bloc.h"
#include "screens/session/service_watch.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace corvane {

class NoticeBar;
class Router;

// Says on the page shown that a service cannot be reached, from the first unanswered request until
// a service asked again answers, with a "Retry" that asks at once and is busy until it hears. When the
// tokens kept wait for the service, the login page says the vet is still signed in on this computer,
// and the service's return signs in from them once: unasked only while the vet has typed nothing.
class ConnectionBanner : public QObject {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("unreachable");

    ConnectionBanner(ServiceReachability& reachability, Router& router, std::shared_ptr<AuthenticationBloc> authenticationBloc,
                     const TransferLimits& limits, QObject* parent = nullptr);

private:
    // A newer failure replaces whatever notice the page shows; a page shown later gets the banner
    // only where it says nothing else.
    void show(bool replacing);
    QString noticeText() const;
    void retry(const QString& shownTag);
    void followReturn();
    void signInFromStoredTokens();
    void watchNetwork();

    ServiceReachability& _reachability;
    Router& _router;
    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    ServiceWatch _watch;
    QPointer<NoticeBar> _bar;
    bool _retryAsked = false;
    bool _watchingNetwork = false;
    Logger _log{"ConnectionBanner"};
};

} // namespace corvane
