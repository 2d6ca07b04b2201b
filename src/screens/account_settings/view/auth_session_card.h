#pragma once

#include "screens/account_settings/models/auth_session_texts.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <array>

namespace corvane {

// Paints each session of the list as a card with a delete button, and tells when that button is
// clicked; what follows is the list's business.
class AuthSessionCard : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;

    explicit AuthSessionCard(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the delete button of the card in this row rectangle is.
    static QRect deleteButtonRect(const QRect& row);

    // The delete button under the pointer, and the one held down; -1 for none. The view that owns
    // this follows the pointer and repaints the rows.
    void setDeleteButtonState(int hoveredRow, int pressedRow);
    int hoveredDeleteButton() const { return _hoveredRow; }
    int pressedDeleteButton() const { return _pressedRow; }

Q_SIGNALS:
    void deleteRequested(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const QPixmap& pixmapFor(const Glyph& icon, qreal pixelRatio) const;
    const QPixmap& backgroundFor(const QStyleOptionViewItem& option, bool focused) const;

    mutable QHash<char32_t, QPixmap> _icons;
    mutable QPixmap _deleteIcon;
    mutable std::array<QPixmap, 2> _backgrounds;
    int _hoveredRow = -1;
    int _pressedRow = -1;
};

} // namespace corvane
