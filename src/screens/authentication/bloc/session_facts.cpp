/*
 * Keeps why a session ended and hands that reason out at most once per sign-out: signedOut stores
 * and arms it, takeUntold spends it, and signedIn disarms it.
 */
#include "screens/authentication/bloc/session_facts.h"

#include "backend_api/client_exception.h"

namespace corvane {
namespace {

bool isUnasked(SignOutReason reason) {
    switch (reason) {
    case SignOutReason::idle:
    case SignOutReason::screenLocked:
    case SignOutReason::serviceRefused:
    case SignOutReason::serviceUnreachable:
        return true;
    default:
        return false;
    }
}

bool isTold(SignOutReason reason) {
    return isUnasked(reason) || reason == SignOutReason::keychainSilent || reason == SignOutReason::keychainPromptUnanswered;
}

} // namespace

// _lastEmail outlives a sign-out, so the reason alone decides: after idle the email comes back,
// after requested the result is empty.
QString SessionFacts::keptEmail() const { return isUnasked(_reason) ? _lastEmail : QString(); }

std::optional<SignOutReason> SessionFacts::takeUntold() {
    if (_told || !isTold(_reason))
        return std::nullopt;
    _told = true;
    return _reason;
}

void SessionFacts::signedIn(const QString& email) {
    _lastEmail = email;
    _reason = SignOutReason::notSignedIn;
    _told = true;
    Q_EMIT changed();
}

void SessionFacts::signedOut(SignOutReason reason) {
    _reason = reason;
    _told = false;
    _signInTyped = false;
    Q_EMIT changed();
}

SignOutReason signOutReasonOf(const std::exception& failure) {
    // The cast also matches classes derived from ClientException; any other exception counts as
    // serviceRefused.
    return dynamic_cast<const ClientException*>(&failure) ? SignOutReason::serviceUnreachable : SignOutReason::serviceRefused;
}

} // namespace corvane
