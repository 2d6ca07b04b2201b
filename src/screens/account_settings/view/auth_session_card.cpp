#include "screens/account_settings/view/auth_session_card.h"

#include "screens/account_settings/models/auth_session_list_model.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {
namespace {

struct TimeUnit {
    const char* word;
    double seconds;
};
constexpr std::array<TimeUnit, 7> timeUnits{{
    {"second", 1},
    {"minute", 60},
    {"hour", 3'600},
    {"day", 86'400},
    {"week", 604'800},
    {"month", 262'800'288 / 100.0},
    {"year", 31'557'600},
}};

// The largest unit of which the duration makes at least one.
const TimeUnit& unitOf(double seconds) {
    const auto larger = std::find_if(timeUnits.rbegin(), timeUnits.rend(), [&](const TimeUnit& unit) { return seconds / unit.seconds >= 1; });
    return larger == timeUnits.rend() ? timeUnits.front() : *larger;
}

constexpr int cardMargin = 4;
constexpr int padding = 12;
constexpr int iconSize = 24;
constexpr int deleteButtonSize = 32;

} // namespace

QString clientName(const std::optional<SessionInfoResponseClientType>& clientType) {
    switch (clientType.value_or(SessionInfoResponseClientType::generatedUnknown)) {
    case SessionInfoResponseClientType::quillet:
        return QStringLiteral("Quillet");
    case SessionInfoResponseClientType::corvane:
        return QStringLiteral("Corvane");
    case SessionInfoResponseClientType::tamsel:
        return QStringLiteral("Wrenfold");
    case SessionInfoResponseClientType::generatedUnknown:
    case SessionInfoResponseClientType::error:
        break;
    }
    return QStringLiteral("Unknown");
}

BrowserIcon getBrowserIcon(const std::optional<QString>& browser) {
    static const std::array<std::pair<const char16_t*, char32_t>, 8> brands{{
        {u"Brave", 0xE63C},
        {u"Chrome", 0xF268},
        {u"Chromium", 0xF268},
        {u"Edge", 0xF282},
        {u"Firefox", 0xF269},
        {u"IE", 0xF26B},
        {u"Opera", 0xF26A},
        {u"Safari", 0xF267},
    }};
    for (const auto& [name, codePoint] : brands)
        if (browser == QStringView(name))
            return {Icons::Style::brands, codePoint};
    return {Icons::Style::solid, 0xE4E5};
}

std::optional<std::chrono::milliseconds> getDurationSinceLastUsed(const SessionInfoResponse& session,
                                                                  std::chrono::milliseconds nowSinceEpoch) {
    if (!session.lastAccess)
        return std::nullopt;
    // The service may send any 64-bit number; a span of millions of years still reads right, and
    // keeps the subtraction from overflowing.
    constexpr qint64 farthest = qint64(1) << 62;
    return std::chrono::milliseconds(std::clamp(*session.lastAccess, -farthest, farthest)) - nowSinceEpoch;
}

QString relativeTimeText(std::chrono::milliseconds fromNow) {
    const bool past = fromNow.count() < 0;
    // In floating point: the magnitude of the most negative span has no integer.
    const double seconds = std::trunc(std::abs(double(fromNow.count())) / 1000);
    const TimeUnit& first = unitOf(seconds);
    const double rounded = std::round(seconds / first.seconds) * first.seconds;
    const TimeUnit& unit = unitOf(rounded);
    // The small epsilon keeps 12 × month / month from landing just under 12.
    const auto count = static_cast<qint64>(std::floor(rounded / unit.seconds + 1e-9));
    const QLatin1StringView word(unit.word);
    if (count == 0 && word == QLatin1StringView("second"))
        return QStringLiteral("now");
    if (count == 1 && word == QLatin1StringView("day"))
        return past ? QStringLiteral("yesterday") : QStringLiteral("tomorrow");
    const QString quantity = count != 1 ? QString::number(count) : word == QLatin1StringView("hour") ? QStringLiteral("an") : QStringLiteral("a");
    return QStringLiteral("%1 %2%3 %4").arg(quantity, word, count != 1 ? QStringLiteral("s") : QString(),
                                            past ? QStringLiteral("ago") : QStringLiteral("from now"));
}

QString sessionTitle(const SessionInfoResponse& session, bool isCurrentSession) {
    QString title = clientName(session.clientType);
    if (session.operatingSystem)
        title += QStringLiteral(", ") + *session.operatingSystem;
    if (isCurrentSession)
        title += QStringLiteral(" (Current Session)");
    return title;
}

ConfirmDialog::Texts deleteSessionQuestion(bool isCurrentSession) {
    return {QStringLiteral("Delete Session"),
            QStringLiteral("Are you sure you want to delete this session? ") +
                (isCurrentSession ? QStringLiteral("You will be logged out on this device.")
                                  : QStringLiteral("You will be logged out on the device that is using this session.")),
            QStringLiteral("OK")};
}

AuthSessionCard::AuthSessionCard(std::weak_ptr<AuthSessionListBloc> bloc, QWidget* list)
    : QStyledItemDelegate(list), _bloc(std::move(bloc)), _list(list) {}

QSize AuthSessionCard::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {320, rowHeight}; }

QRect AuthSessionCard::deleteButtonRect(const QRect& row) {
    const QRect card = row.adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    return {card.right() - padding - deleteButtonSize + 4, card.center().y() - deleteButtonSize / 2 + 1, deleteButtonSize,
            deleteButtonSize};
}

// Drawn once at the size shown: scaling a glyph on every paint would cost each row the same again.
const QPixmap& AuthSessionCard::pixmapFor(const BrowserIcon& icon, qreal pixelRatio) const {
    auto found = _icons.find(icon.codePoint);
    if (found == _icons.end() || found->devicePixelRatio() != pixelRatio)
        found = _icons.insert(icon.codePoint, Icons::icon(icon.style, icon.codePoint).pixmap(QSize(iconSize, iconSize), pixelRatio));
    return *found;
}

// The rounded outline is the dearest part of a card to paint, and every card of a width looks the same.
const QPixmap& AuthSessionCard::backgroundFor(const QStyleOptionViewItem& option, bool focused) const {
    QPixmap& background = _backgrounds[focused ? 1 : 0];
    const qreal pixelRatio = option.widget ? option.widget->devicePixelRatioF() : 1.0;
    const QSize size = option.rect.size();
    if (background.size() == size * pixelRatio && background.devicePixelRatio() == pixelRatio)
        return background;
    background = QPixmap(size * pixelRatio);
    background.setDevicePixelRatio(pixelRatio);
    background.fill(Qt::transparent);
    QPainter painter(&background);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card = QRect(QPoint(0, 0), size).adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(outline, option.palette.base());
    painter.setPen(QPen(focused ? option.palette.highlight().color() : QColor(0xdd, 0xdd, 0xdd), focused ? 2 : 1));
    painter.drawPath(outline);
    return background;
}

void AuthSessionCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect card = option.rect.adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    const qreal pixelRatio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->drawPixmap(option.rect.topLeft(), backgroundFor(option, option.state & QStyle::State_HasFocus));

    const QRect iconRect(card.left() + padding, card.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    painter->drawPixmap(iconRect.topLeft(), pixmapFor(index.data(AuthSessionListModel::BrowserIconRole).value<BrowserIcon>(), pixelRatio));
    const QRect deleteRect = deleteButtonRect(option.rect);
    if (_deleteIcon.isNull() || _deleteIcon.devicePixelRatio() != pixelRatio)
        _deleteIcon = Icons::icon(Icons::Style::solid, 0xf2ed, QColor(0xc6, 0x28, 0x28)).pixmap(deleteRect.size() - QSize(12, 12), pixelRatio);
    painter->drawPixmap(deleteRect.topLeft() + QPoint(6, 6), _deleteIcon);

    painter->setPen(option.palette.text().color());
    painter->setFont(option.font);
    const QRect textArea(iconRect.right() + padding, card.top(), deleteRect.left() - iconRect.right() - 2 * padding, card.height());
    const QString lastUsed = index.data(AuthSessionListModel::LastUsedRole).toString();
    const int lastUsedWidth = lastUsed.isEmpty() ? 0 : option.fontMetrics.horizontalAdvance(lastUsed) + padding;
    painter->drawText(textArea.adjusted(textArea.width() - lastUsedWidth, 0, 0, 0), Qt::AlignRight | Qt::AlignVCenter, lastUsed);
    const QString title = index.data(AuthSessionListModel::TitleRole).toString();
    painter->drawText(textArea.adjusted(0, 0, -lastUsedWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(title, Qt::ElideRight, textArea.width() - lastUsedWidth));
    painter->restore();
}

bool AuthSessionCard::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && deleteButtonRect(option.rect).contains(click->position().toPoint())) {
            onSessionDeletePressed(index.data(AuthSessionListModel::SessionRole).value<SessionInfoResponse>(),
                                   index.data(AuthSessionListModel::IsCurrentSessionRole).toBool());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QCoro::Task<> AuthSessionCard::onSessionDeletePressed(SessionInfoResponse session, bool isCurrentSession) {
    const QPointer<AuthSessionCard> self = this;
    auto asking = ConfirmDialog::ask(_list, deleteSessionQuestion(isCurrentSession));
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    _log.info(QStringLiteral("confirmed: ") +
              (confirmed ? (*confirmed ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null")));
    // A session without an id cannot be addressed: nothing is sent for it.
    if (confirmed != true || !session.id || !stillShown(session))
        co_return;
    _log.info(QStringLiteral("Deleting session: ") + *session.id);
    if (const auto bloc = _bloc.lock())
        bloc->add(auth_session_list_event::DeleteAuthSession{*session.id});
}

bool AuthSessionCard::stillShown(const SessionInfoResponse& session) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(_list.data());
    const auto* model = view ? qobject_cast<const AuthSessionListModel*>(view->model()) : nullptr;
    return model && view->isVisible() && model->rowOf(*session.id).has_value();
}

} // namespace corvane
