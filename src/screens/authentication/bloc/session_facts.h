#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace corvane {

// Why nobody is signed in.
enum class SignOutReason {
    // Not yet, or the stored session was refused or expired at start.
    notSignedIn,
    // The vet's own sign-out, a password change, a refused sign-in.
    requested,
    idle,
    screenLocked,
    serviceRefused,
    // Signed out: a request of the session got no answer.
    serviceUnreachable,
    // The tokens are kept: the sign-in from them found no service.
    storedSessionWaits,
    keychainSilent,
    keychainPromptUnanswered,
};

// The session's facts beside the authentication state, which the state machine keeps up to date: why
// nobody is signed in, whose email the login form keeps, whether the stored session waits for the
// service. Pages only read them, tell a reason once, and say when the vet types a sign-in of their own.
class SessionFacts : public QObject {
    Q_OBJECT
public:
    SignOutReason reason() const { return _reason; }
    bool storedSessionWaits() const { return _reason == SignOutReason::storedSessionWaits; }
    // The email of the vet whom a sign-out they did not ask for signed out; empty otherwise.
    QString keptEmail() const;
    // The reason, the first time it is asked for, where the login page has something to say of it.
    std::optional<SignOutReason> takeUntold();
    // Once the vet types a sign-in of their own, nothing signs in from the stored tokens unasked.
    void noteSignInTyped() { _signInTyped = true; }
    bool signInTyped() const { return _signInTyped; }

    void signedIn(const QString& email);
    void signedOut(SignOutReason reason);

Q_SIGNALS:
    void changed();

private:
    SignOutReason _reason = SignOutReason::notSignedIn;
    QString _lastEmail;
    bool _told = false;
    bool _signInTyped = false;
};

// A request that got no answer, or an answer that was not the one asked for.
SignOutReason signOutReasonOf(const std::exception& failure);

} // namespace corvane
