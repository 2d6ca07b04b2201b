#pragma once

#include "platform/logging.h"
#include "screens/account_settings/bloc/auth_session_list_bloc.h"
#include "screens/common/confirm_dialog.h"

#include <QStackedWidget>
#include <QPointer>
#include <QTimer>

class QListView;

namespace corvane {

class AuthSessionCard;
class AuthSessionListModel;

ConfirmDialog::Texts deleteSessionQuestion(bool isCurrentSession);

// The sessions as cards, most recently used first, or a progress indicator until they are loaded.
// The list takes the focus as one control: arrow keys move through the sessions; Delete, or a click
// on a card's delete button, asks to delete that session and deletes it when confirmed.
class AuthSessionList : public QStackedWidget {
    Q_OBJECT
public:
    static inline const QString listKey = QStringLiteral("authSessionList");
    static inline const QString progressIndicatorKey = QStringLiteral("authSessionList_progressIndicator");
    static inline const QString clockKey = QStringLiteral("authSessionList_clock");
    // Rows shown at least while the window is short; the list takes whatever room there is beyond.
    static constexpr int visibleRows = 3;
    static constexpr std::chrono::minutes timeTextRefresh{1};

    explicit AuthSessionList(std::shared_ptr<AuthSessionListBloc> bloc, QWidget* parent = nullptr);

    AuthSessionListModel& model() const { return *_model; }
    AuthSessionCard& cards() const { return *_cards; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const AuthSessionListState& state);
    // Asks, then deletes when confirmed and the list still shows the session.
    QCoro::Task<> askToDelete(int row);
    bool holdsFocus() const;
    // Hover and pressed states, tooltip and cursor of the cards' delete buttons.
    bool followPointer(QEvent* event);
    int deleteButtonAt(const QPoint& position) const;

    std::shared_ptr<AuthSessionListBloc> _bloc;
    AuthSessionListModel* _model;
    QListView* _list;
    AuthSessionCard* _cards;
    QTimer* _clock;
    // Where the focus went when the list was hidden for a reload, if it was in the list.
    QPointer<QWidget> _focusWhileLoading;
    bool _focusLeftTheList = false;
    // The lines of a deletion keep the name they have always been logged under.
    Logger _log{"AuthSessionCard"};
};

} // namespace corvane
