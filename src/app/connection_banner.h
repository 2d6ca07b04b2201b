#pragma once

#include "platform/logging.h"
#include "platform/net/service_reachability.h"
#include "screens/authentication/bloc/authentication_bloc.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

namespace corvane {

class NoticeBar;
class Router;

// Says on the page shown that a service cannot be reached, from the first unanswered request until
// every service answers again, with a "Retry" that asks the services once more. When the sign-in from
// stored tokens is what found no service, it says the vet is still signed in on this computer, and
// its "Retry" repeats that sign-in; so do the network's return and, while the login page shows it
// with the form untouched, a timer. A login given for a proxy retries at once.
class ConnectionBanner : public QObject {
    Q_OBJECT
public:
    static inline const QString tag = QStringLiteral("unreachable");

    ConnectionBanner(ServiceReachability& reachability, Router& router, std::shared_ptr<AuthenticationBloc> authenticationBloc,
                     std::chrono::milliseconds retryInterval, QObject* parent = nullptr);

private:
    void followAuthentication();
    // A newer failure replaces whatever notice the page shows; a page shown later gets the banner
    // only where it says nothing else.
    void show(bool replacing);
    // What stands in the way, where the reachability watch knows it.
    QString noticeText() const;
    void hide();
    void retry(const QString& shownTag);
    void signInFromStoredTokens();
    void retryOnItsOwn();
    void watchNetwork();
    bool loginFormUntouched() const;

    ServiceReachability& _reachability;
    Router& _router;
    std::shared_ptr<AuthenticationBloc> _authenticationBloc;
    QTimer _retryTimer;
    bool _storedSessionWaits = false;
    // The unanswered requests counted when a sign-in from stored tokens began.
    std::optional<quint64> _unansweredAtSignIn;
    bool _watchingNetwork = false;
    Logger _log{"ConnectionBanner"};
};

} // namespace corvane
