#pragma once

#include "platform/logging.h"
#include "platform/desktop/secure_storage.h"

#include <QStringList>
#include <memory>

namespace corvane {

// The refresh tokens of sign-outs the service has not heard of yet. They are kept in the keychain under
// an entry of their own, apart from the signed-in tokens, so that nothing signs in or refreshes with
// them; in memory too, should the keychain fail.
class PendingRevocations {
public:
    static inline const QString key = QStringLiteral("pendingRevocations");

    explicit PendingRevocations(SecureStorage storage);

    // Adds what an earlier run kept, the first time only.
    QCoro::Task<> load();
    QStringList tokens() const { return _state->tokens; }
    void add(const QString& refreshToken);
    void remove(const QString& refreshToken);

private:
    struct State {
        QStringList tokens;
        bool loaded = false;
        bool saving = false;
        bool changedWhileSaving = false;
    };
    // One write at a time, the latest list last.
    static QCoro::Task<> save(std::shared_ptr<State> state, SecureStorage storage);

    std::shared_ptr<State> _state = std::make_shared<State>();
    SecureStorage _storage;
};

} // namespace corvane
