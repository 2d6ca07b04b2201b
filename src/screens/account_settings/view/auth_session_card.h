#pragma once

#include "platform/logging.h"
#include "platform/widgets/icons.h"
#include "screens/account_settings/bloc/auth_session_list_bloc.h"
#include "screens/common/confirm_dialog.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <array>
#include <chrono>

namespace corvane {

struct BrowserIcon {
    Icons::Style style;
    char32_t codePoint;
    bool operator==(const BrowserIcon&) const = default;
};

QString clientName(const std::optional<SessionInfoResponseClientType>& clientType);
BrowserIcon getBrowserIcon(const std::optional<QString>& browser);
// From now to the last use: negative for a time in the past; nothing without a time of last use.
std::optional<std::chrono::milliseconds> getDurationSinceLastUsed(const SessionInfoResponse& session,
                                                                  std::chrono::milliseconds nowSinceEpoch);
// "now", "yesterday", "5 minutes ago", "an hour from now": English whatever the locale.
QString relativeTimeText(std::chrono::milliseconds fromNow);
// The client, the operating system when known, and the current-session marker.
QString sessionTitle(const SessionInfoResponse& session, bool isCurrentSession);
ConfirmDialog::Texts deleteSessionQuestion(bool isCurrentSession);

// Paints each session of the list as a card with a delete button, and asks before deleting one.
class AuthSessionCard : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;

    AuthSessionCard(std::weak_ptr<AuthSessionListBloc> bloc, QWidget* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the delete button of the card in this row rectangle is.
    static QRect deleteButtonRect(const QRect& row);

    // Asks, then deletes when confirmed and the list still shows the session.
    QCoro::Task<> onSessionDeletePressed(SessionInfoResponse session, bool isCurrentSession);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const QPixmap& pixmapFor(const BrowserIcon& icon, qreal pixelRatio) const;
    const QPixmap& backgroundFor(const QStyleOptionViewItem& option, bool focused) const;
    bool stillShown(const SessionInfoResponse& session) const;

    std::weak_ptr<AuthSessionListBloc> _bloc;
    QPointer<QWidget> _list;
    Logger _log{"AuthSessionCard"};
    mutable QHash<char32_t, QPixmap> _icons;
    mutable QPixmap _deleteIcon;
    mutable std::array<QPixmap, 2> _backgrounds;
};

} // namespace corvane

Q_DECLARE_METATYPE(corvane::BrowserIcon)
