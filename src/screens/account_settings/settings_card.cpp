#include "screens/account_settings/settings_card.h"

#include <QLabel>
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
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace corvane
