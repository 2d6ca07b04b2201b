#include "platform/widgets/text_field.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

TextField::TextField(const QString& label, const QString& controlKey, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = new QLabel(label, this);
    _edit = new QLineEdit(this);
    _edit->setObjectName(controlKey);
    _edit->setAccessibleName(label);
    _edit->setMinimumHeight(32);
    caption->setBuddy(_edit);
    _error = new QLabel(this);
    _error->setObjectName(errorKeyOf(controlKey));
    QPalette errorColours = _error->palette();
    errorColours.setColor(QPalette::WindowText, QColor(0xc6, 0x28, 0x28));
    _error->setPalette(errorColours);
    _error->setWordWrap(true);
    _error->hide();
    layout->addWidget(caption);
    layout->addWidget(_edit);
    layout->addWidget(_error);
    setFocusProxy(_edit);
}

void TextField::setError(const std::optional<QString>& error) {
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
    _edit->setAccessibleDescription(error.value_or(QString()));
}

} // namespace corvane
