/*
 * Lays a caption over a fixed-height value and puts an edit button at the end of the row. A click
 * runs the callback given to the constructor, so the owner decides what editing means.
 */
#include "screens/account_settings/view/editable_list_tile.h"

#include "platform/widgets/glyphs.h"
#include "platform/widgets/plain_label.h"
#include "screens/account_settings/view/settings_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

EditableListTile::EditableListTile(const QString& title, const QString& value, const QString& editButtonKey,
                                   std::function<void()> onEdit, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    auto* titleLabel = SettingsCard::label(title, SettingsCard::captionPixelSize, this);
    auto* valueLabel = plainLabel(value, this);
    valueLabel->setFixedHeight(valueHeight);
    valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    texts->addWidget(titleLabel);
    texts->addWidget(valueLabel);
    // The stretch of 1 gives the texts all spare width, which keeps the button at the far end.
    row->addLayout(texts, 1);

    QToolButton* edit = SettingsCard::iconButton(glyphs::edit, tr("Edit %1").arg(title), editButtonKey, this);
    // The callback must not be empty: calling an empty std::function throws, and a click calls it
    // unchecked.
    connect(edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
    row->addWidget(edit);
    setFocusProxy(edit);
}

} // namespace corvane
