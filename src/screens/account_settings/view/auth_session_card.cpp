#include "screens/account_settings/view/auth_session_card.h"

#include "platform/widgets/glyphs.h"
#include "platform/widgets/theme.h"
#include "screens/account_settings/models/auth_session_list_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvane {
namespace {

constexpr int cardMargin = 4;
constexpr int padding = 12;
constexpr int iconSize = 24;
constexpr int deleteButtonSize = 32;

} // namespace

AuthSessionCard::AuthSessionCard(QObject* parent) : QStyledItemDelegate(parent) {
    // Drawn in the colours of the scheme shown: a change of scheme redraws them.
    connect(&Theme::instance(), &Theme::changed, this, [this] {
        _icons.clear();
        _deleteIcon = QPixmap();
        _backgrounds = {};
    });
}

QSize AuthSessionCard::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {320, rowHeight}; }

QRect AuthSessionCard::deleteButtonRect(const QRect& row) {
    const QRect card = row.adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    return {card.right() - padding - deleteButtonSize + 4, card.center().y() - deleteButtonSize / 2 + 1, deleteButtonSize,
            deleteButtonSize};
}

// Drawn once at the size shown: scaling a glyph on every paint would cost each row the same again.
const QPixmap& AuthSessionCard::pixmapFor(const Glyph& icon, qreal pixelRatio) const {
    auto found = _icons.find(icon.codePoint);
    if (found == _icons.end() || found->devicePixelRatio() != pixelRatio)
        found = _icons.insert(icon.codePoint, Icons::icon(icon).pixmap(QSize(iconSize, iconSize), pixelRatio));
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
    painter.setPen(QPen(focused ? option.palette.highlight().color() : Theme::instance().colours().outline, focused ? 2 : 1));
    painter.drawPath(outline);
    return background;
}

void AuthSessionCard::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect card = option.rect.adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    const qreal pixelRatio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->drawPixmap(option.rect.topLeft(), backgroundFor(option, option.state & QStyle::State_HasFocus));

    const QRect iconRect(card.left() + padding, card.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    painter->drawPixmap(iconRect.topLeft(), pixmapFor(index.data(AuthSessionListModel::BrowserIconRole).value<Glyph>(), pixelRatio));
    const QRect deleteRect = deleteButtonRect(option.rect);
    if (index.row() == _hoveredRow || index.row() == _pressedRow) {
        QColor shade = option.palette.text().color();
        shade.setAlpha(index.row() == _pressedRow ? 64 : 28);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(shade);
        painter->drawRoundedRect(QRectF(deleteRect), 6, 6);
    }
    if (_deleteIcon.isNull() || _deleteIcon.devicePixelRatio() != pixelRatio)
        _deleteIcon = Icons::icon(glyphs::remove, Icons::Tone::danger).pixmap(deleteRect.size() - QSize(12, 12), pixelRatio);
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

void AuthSessionCard::setDeleteButtonState(int hoveredRow, int pressedRow) {
    _hoveredRow = hoveredRow;
    _pressedRow = pressedRow;
}

bool AuthSessionCard::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && deleteButtonRect(option.rect).contains(click->position().toPoint())) {
            Q_EMIT deleteRequested(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace corvane
