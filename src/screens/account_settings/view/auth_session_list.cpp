#include "screens/account_settings/view/auth_session_list.h"

#include "platform/widgets/circular_progress_indicator.h"
#include "screens/account_settings/view/auth_session_card.h"
#include "screens/account_settings/models/auth_session_list_model.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace corvane {

ConfirmDialog::Texts deleteSessionQuestion(bool isCurrentSession) {
    return {.title = AuthSessionList::tr("Delete Session"),
            .content = isCurrentSession
                           ? AuthSessionList::tr("Are you sure you want to delete this session? You will be logged out on this device.")
                           : AuthSessionList::tr(
                                 "Are you sure you want to delete this session? You will be logged out on the device that is using this session."),
            .confirmLabel = AuthSessionList::tr("OK"),
            .destructive = true};
}

AuthSessionList::AuthSessionList(std::shared_ptr<AuthSessionListBloc> bloc, QWidget* parent)
    : QStackedWidget(parent), _bloc(std::move(bloc)), _model(new AuthSessionListModel(this)), _list(new QListView(this)),
      _cards(new AuthSessionCard(_list)), _clock(new QTimer(this)) {
    auto* progress = new QWidget(this);
    progress->setObjectName(progressIndicatorKey);
    auto* progressLayout = new QVBoxLayout(progress);
    auto* indicator = new CircularProgressIndicator(progress);
    indicator->setAccessibleName(tr("Loading"));
    progressLayout->addWidget(indicator, 0, Qt::AlignCenter);
    addWidget(progress);

    _list->setObjectName(listKey);
    _list->setAccessibleName(tr("Authenticated Sessions"));
    _list->setModel(_model);
    _list->setItemDelegate(_cards);
    connect(_cards, &AuthSessionCard::deleteRequested, this, [this](int row) { askToDelete(row); });
    // Every row has the same height, so thousands of rows are laid out without asking each one.
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->installEventFilter(this);
    _list->viewport()->installEventFilter(this);
    addWidget(_list);
    setFocusProxy(_list);

    _clock->setObjectName(clockKey);
    _clock->setInterval(timeTextRefresh);
    connect(_clock, &QTimer::timeout, this,
            [this] { _model->setNow(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch())); });
    connect(_bloc.get(), &BlocBase::stateChanged, this, [this] { follow(_bloc->state()); });
    follow(_bloc->state());
}

// Also while another window is active (a dialog, another application).
bool AuthSessionList::holdsFocus() const { return _list->window()->focusWidget() == _list; }

void AuthSessionList::follow(const AuthSessionListState& state) {
    const auto* loaded = std::get_if<auth_session_list_state::Loaded>(&state);
    if (!loaded) {
        _clock->stop();
        const bool listHadFocus = holdsFocus();
        setCurrentIndex(0);
        setMinimumHeight(AuthSessionCard::rowHeight * 2);
        setMaximumHeight(AuthSessionCard::rowHeight * 2);
        // Hiding the list moves the focus on; it comes back with the list unless the user moved it.
        if (listHadFocus) {
            _focusLeftTheList = true;
            _focusWhileLoading = _list->window()->focusWidget();
        }
        return;
    }
    const bool focusBack = std::exchange(_focusLeftTheList, false) && _list->window()->focusWidget() == _focusWhileLoading;
    const bool hadFocus = focusBack || holdsFocus();
    _model->setSessions(*loaded);
    // Rows now hold other sessions; the pointer's next move finds its button again.
    _cards->setDeleteButtonState(-1, -1);
    _list->viewport()->unsetCursor();
    const auto rows = std::max<qsizetype>(loaded->authSessions.size(), 1);
    setMinimumHeight(int(std::min<qsizetype>(rows, visibleRows)) * AuthSessionCard::rowHeight);
    setMaximumHeight(int(std::min<qsizetype>(rows * AuthSessionCard::rowHeight, QWIDGETSIZE_MAX)));
    setCurrentIndex(1);
    if (_model->rowCount() > 0)
        _list->setCurrentIndex(_model->index(0));
    if (hadFocus)
        _list->setFocus();
    _clock->start();
}

bool AuthSessionList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _list->viewport() && followPointer(event))
        return true;
    if (watched == _list && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (_list->currentIndex().isValid())
            askToDelete(_list->currentIndex().row());
        return true;
    }
    return QStackedWidget::eventFilter(watched, event);
}

int AuthSessionList::deleteButtonAt(const QPoint& position) const {
    const QModelIndex index = _list->indexAt(position);
    return index.isValid() && AuthSessionCard::deleteButtonRect(_list->visualRect(index)).contains(position) ? index.row() : -1;
}

bool AuthSessionList::followPointer(QEvent* event) {
    const int wasHovered = _cards->hoveredDeleteButton();
    const int wasPressed = _cards->pressedDeleteButton();
    int hovered = wasHovered;
    int pressed = wasPressed;
    bool handled = false;
    switch (event->type()) {
    case QEvent::MouseMove:
        hovered = deleteButtonAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressed = deleteButtonAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        pressed = -1;
        break;
    case QEvent::Leave:
        hovered = pressed = -1;
        break;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const int row = deleteButtonAt(help->pos()); row >= 0) {
            QToolTip::showText(help->globalPos(), tr("Delete session"), _list->viewport(),
                               AuthSessionCard::deleteButtonRect(_list->visualRect(_model->index(row))));
            handled = true;
        }
        break;
    }
    default:
        return false;
    }
    if (hovered != wasHovered || pressed != wasPressed) {
        for (const int row : {wasHovered, wasPressed, hovered, pressed})
            if (row >= 0)
                _list->viewport()->update(_list->visualRect(_model->index(row)));
        _cards->setDeleteButtonState(hovered, pressed);
        if (hovered >= 0)
            _list->viewport()->setCursor(Qt::PointingHandCursor);
        else
            _list->viewport()->unsetCursor();
    }
    return handled;
}

QCoro::Task<> AuthSessionList::askToDelete(int row) {
    const QModelIndex index = _model->index(row);
    const auto session = index.data(AuthSessionListModel::SessionRole).value<SessionInfoResponse>();
    const QPointer<AuthSessionList> self = this;
    auto asking = ConfirmDialog::ask(_list, deleteSessionQuestion(index.data(AuthSessionListModel::IsCurrentSessionRole).toBool()));
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    _log.info(QStringLiteral("confirmed: ") +
              (confirmed ? (*confirmed ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null")));
    // A session without an id cannot be addressed: nothing is sent for it.
    if (confirmed != true || !session.id || !_list->isVisible() || !_model->rowOf(*session.id))
        co_return;
    _log.info(QStringLiteral("Deleting session: ") + *session.id);
    _bloc->add(auth_session_list_event::DeleteAuthSession{*session.id});
}

} // namespace corvane
