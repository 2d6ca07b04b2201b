/*
 * Builds a settings row with a title above its value and an edit button beside them that calls the
 * given function when clicked.
 */
#include "screens/account_settings/editable_list_tile.h"

#include "platform/widgets/icons.h"
#include "screens/account_settings/settings_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

EditableListTile::EditableListTile(const QString& title, const QString& value, const QString& editButtonKey,
                                   std::function<void()> onEdit, QWidget* parent)
    : QWidget(parent) {
    // The layout, labels and button become children of this widget and are deleted with it.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    auto* titleLabel = SettingsCard::label(title, SettingsCard::captionPixelSize, this);
    auto* valueLabel = new QLabel(value, this);
    valueLabel->setFixedHeight(valueHeight);
    valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    texts->addWidget(titleLabel);
    texts->addWidget(valueLabel);
    // The stretch gives the spare width to the texts, which keeps the button at the row's end.
    row->addLayout(texts, 1);

    auto* edit = new QToolButton(this);
    edit->setObjectName(editButtonKey);
    edit->setIcon(Icons::icon(Icons::Style::solid, 0xf303));
    edit->setIconSize(QSize(20, 20));
    edit->setAccessibleName(QStringLiteral("Edit ") + title);
    edit->setToolTip(QStringLiteral("Edit ") + title);
    edit->setFocusPolicy(Qt::StrongFocus);
    // onEdit is called without a check, so it must hold a function.
    connect(edit, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
    row->addWidget(edit);
    // Focus given to the tile goes on to its button, so the keyboard reaches the edit action.
    setFocusProxy(edit);
}

} // namespace corvane
