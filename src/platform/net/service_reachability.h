#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

class QNetworkReply;

namespace corvane {

// Whether the services answer: each request that ends without an HTTP answer (no connection, the
// connection lost, a time-out) marks its service unreachable, and any answer, whatever its status,
// reachable again. Each service's client also leaves a way to ask the service for any answer.
class ServiceReachability : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<void()>;

    // Why a service gave no answer.
    enum class Failure { noAnswer, untrustedCertificate, proxyRefused };

    void noteAnswered(const QString& service);
    void noteUnreachable(const QString& service, Failure failure = Failure::noAnswer);

    bool allAnswer() const { return _unreachable.isEmpty(); }
    // Whether the last failure of a service that does not answer was of this kind.
    bool failedBy(Failure failure) const;
    // Counts every request that went unanswered, so that a caller can tell whether one failed since.
    quint64 unansweredCount() const { return _unansweredCount; }

    void setProbe(const QString& service, Probe probe);
    void removeProbe(const QString& service);
    // Asks each unreachable service for an answer; what it answers arrives as noteAnswered.
    void probeUnreachable() const;

Q_SIGNALS:
    // A request went unanswered, the first or another one.
    void unanswered();
    // A service that did not answer has answered.
    void answeredAgain(const QString& service);
    // Every service answers again.
    void allAnswerAgain();

private:
    QHash<QString, Failure> _unreachable;
    QHash<QString, Probe> _probes;
    quint64 _unansweredCount = 0;
};

// Why the reply, which ended without an answer, got none.
ServiceReachability::Failure failureOf(const QNetworkReply& reply);

} // namespace corvane
