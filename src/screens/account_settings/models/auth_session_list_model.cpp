/*
 * Presents the loaded sessions to Qt views as a flat list. setSessions replaces the rows within a
 * model reset, and data makes each role's value from the session and the stored time. Ages count
 * from _now, not from the moment of drawing, so they move on only with setNow or a new list.
 */
#include "screens/account_settings/models/auth_session_list_model.h"

#include "screens/account_settings/models/auth_session_texts.h"

#include <QDateTime>

namespace corvane {

AuthSessionListModel::AuthSessionListModel(QObject* parent)
    : QAbstractListModel(parent), _now(QDateTime::currentMSecsSinceEpoch()) {}

void AuthSessionListModel::setSessions(const auth_session_list_state::Loaded& loaded) {
    beginResetModel();
    _sessions = loaded.authSessions;
    _currentSessionId = loaded.currentSessionId;
    // The index describes the old rows; once emptied, it is rebuilt from the new ones by the next
    // rowOf.
    _rowById.clear();
    _now = std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch());
    endResetModel();
}

void AuthSessionListModel::setNow(std::chrono::milliseconds sinceEpoch) {
    // An empty list has no first or last row to report. The display and accessible texts are named
    // as well, since both include the time of last use.
    _now = sinceEpoch;
    if (!_sessions.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {LastUsedRole, Qt::DisplayRole, Qt::AccessibleTextRole});
}

// The index is made on first use: most lists are shown and never asked for a row.
std::optional<int> AuthSessionListModel::rowOf(const QString& sessionId) const {
    // Empty also means not built yet. Sessions without an id are left out, and if an id occurs
    // twice the later row wins, as insert replaces the earlier entry.
    if (_rowById.isEmpty()) {
        _rowById.reserve(_sessions.size());
        for (int row = 0; row < _sessions.size(); ++row)
            if (_sessions[row].id)
                _rowById.insert(*_sessions[row].id, row);
    }
    const auto found = _rowById.constFind(sessionId);
    return found == _rowById.cend() ? std::nullopt : std::optional<int>(*found);
}

// A flat list: a valid parent is a row, and rows have no children.
int AuthSessionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_sessions.size()); }

bool AuthSessionListModel::isCurrent(const SessionInfoResponse& session) const {
    // A session without an id is never the current one, even if the current id is empty.
    return session.id && *session.id == _currentSessionId;
}

QVariant AuthSessionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _sessions.size())
        return {};
    const SessionInfoResponse& session = _sessions[index.row()];
    // A lambda, so that only the roles that need this text pay for making it.
    const auto lastUsed = [&]() -> std::optional<QString> {
        const auto since = getDurationSinceLastUsed(session, _now);
        return since ? std::optional(relativeTimeText(*since)) : std::nullopt;
    };
    switch (role) {
    case SessionRole:
        return QVariant::fromValue(session);
    case BrowserIconRole:
        return QVariant::fromValue(getBrowserIcon(session.browser));
    case IsCurrentSessionRole:
        return isCurrent(session);
    case TitleRole:
        return sessionTitle(session, isCurrent(session));
    case LastUsedRole:
        if (const auto text = lastUsed())
            return *text;
        return {};
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // Read out whole, as the card shows it.
        const QString title = sessionTitle(session, isCurrent(session));
        const auto text = lastUsed();
        // Without a time of last use the title stands alone.
        return text ? tr("%1, last used %2").arg(title, *text) : title;
    }
    default:
        return {};
    }
}

} // namespace corvane
