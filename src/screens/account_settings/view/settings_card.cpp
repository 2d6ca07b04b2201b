/*
 * Supplies the frame, margins and title of a card, along with helpers for labels, icon buttons and
 * dividers. Derived cards append their rows through column(), which places them under the title
 * added by the constructor.
 */
#include "screens/account_settings/view/settings_card.h"

#include "platform/widgets/icons.h"
#include "platform/widgets/plain_label.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

SettingsCard::SettingsCard(const QString& title, const QString& objectName, QWidget* parent)
    : QFrame(parent), _column(new QVBoxLayout(this)) {
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->addWidget(label(title, titlePixelSize, this));
}

QLabel* SettingsCard::label(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = plainLabel(text, parent);
    // Changes only the size in a copy of the label's font, so family and weight stay as they were.
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

QToolButton* SettingsCard::iconButton(Glyph glyph, const QString& name, const QString& objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(Icons::icon(glyph));
    button->setIconSize(QSize(20, 20));
    button->setAccessibleName(name);
    button->setToolTip(name);
    // StrongFocus accepts the focus by Tab and by click.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The line gets a parent but no place; the caller adds it to a layout.
QFrame* SettingsCard::divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace corvane
