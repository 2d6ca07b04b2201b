#pragma once

#include "screens/account_settings/bloc/auth_session_list_state.h"

#include <QAbstractListModel>
#include <QHash>
#include <chrono>

namespace corvane {

// The loaded sessions as rows; each row's texts are made when asked for, so thousands of rows cost
// one shared list and an index by id.
class AuthSessionListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SessionRole = Qt::UserRole + 1,
        IsCurrentSessionRole,
        BrowserIconRole,
        TitleRole,
        // Nothing for a session without a time of last use.
        LastUsedRole,
    };

    explicit AuthSessionListModel(QObject* parent = nullptr);

    void setSessions(const auth_session_list_state::Loaded& loaded);
    // The time the "… ago" texts count from.
    void setNow(std::chrono::milliseconds sinceEpoch);
    std::optional<int> rowOf(const QString& sessionId) const;
    const AuthSessions& sessions() const { return _sessions; }
    const QString& currentSessionId() const { return _currentSessionId; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    bool isCurrent(const SessionInfoResponse& session) const;

    AuthSessions _sessions;
    QString _currentSessionId;
    mutable QHash<QString, int> _rowById;
    std::chrono::milliseconds _now{0};
};

} // namespace corvane

Q_DECLARE_METATYPE(corvane::SessionInfoResponse)
