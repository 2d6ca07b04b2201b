#include "domain/repositories/pending_revocations.h"

#include <nlohmann/json.hpp>

namespace corvane {
namespace {

const Logger& log() {
    static const Logger logger{"PendingRevocations"};
    return logger;
}

QStringList parsed(const QString& text) {
    QStringList tokens;
    const auto list = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return tokens;
    for (const auto& token : list)
        if (token.is_string())
            tokens << QString::fromStdString(token.get<std::string>());
    return tokens;
}

QString written(const QStringList& tokens) {
    nlohmann::json list = nlohmann::json::array();
    for (const QString& token : tokens)
        list.push_back(token.toStdString());
    return QString::fromStdString(list.dump());
}

} // namespace

PendingRevocations::PendingRevocations(SecureStorage storage) : _storage(std::move(storage)) {}

QCoro::Task<> PendingRevocations::load() {
    const std::shared_ptr<State> state = _state;
    if (std::exchange(state->loaded, true))
        co_return;
    try {
        auto reading = _storage.read(key);
        const std::optional<QString> kept = co_await std::move(reading);
        for (const QString& token : parsed(kept.value_or(QString())))
            if (!state->tokens.contains(token))
                state->tokens << token;
    } catch (const SecureStorageException& failure) {
        log().warning(QStringLiteral("The sign-outs kept for later could not be read: ") + failure.message());
    }
}

void PendingRevocations::add(const QString& refreshToken) {
    if (_state->tokens.contains(refreshToken))
        return;
    _state->tokens << refreshToken;
    save(_state, _storage);
}

void PendingRevocations::remove(const QString& refreshToken) {
    if (_state->tokens.removeAll(refreshToken) > 0)
        save(_state, _storage);
}

QCoro::Task<> PendingRevocations::save(std::shared_ptr<State> state, SecureStorage storage) {
    if (state->saving) {
        state->changedWhileSaving = true;
        co_return;
    }
    state->saving = true;
    do {
        state->changedWhileSaving = false;
        const QStringList tokens = state->tokens;
        try {
            if (tokens.isEmpty()) {
                auto removing = storage.remove(key);
                co_await std::move(removing);
            } else {
                auto writing = storage.write(key, written(tokens));
                co_await std::move(writing);
            }
        } catch (const SecureStorageException& failure) {
            log().warning(QStringLiteral("The sign-outs kept for later could not be stored: ") + failure.message());
        }
    } while (state->changedWhileSaving);
    state->saving = false;
}

} // namespace corvane
