#include "platform/widgets/notice_bar.h"

#include "platform/widgets/plain_label.h"
#include "platform/widgets/spoken_message.h"
#include "platform/widgets/theme.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace corvane {

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent) {
    setObjectName(noticeBarKey);
    Theme::paintAsMessage(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    _text = plainLabel(QString(), this);
    _text->setObjectName(textKey);
    _text->setWordWrap(true);
    speakWhenShown(_text);
    layout->addWidget(_text, 1);
    _button = new QPushButton(this);
    _button->setObjectName(buttonKey);
    _button->hide();
    layout->addWidget(_button);
    connect(_button, &QPushButton::clicked, this, [this] { Q_EMIT buttonClicked(_tag); });
    hide();
}

void NoticeBar::showNotice(const QString& tag, const QString& text, const QString& buttonText) {
    // Hidden first, so that a screen reader hears the replacing notice as a new one.
    hide();
    _tag = tag;
    _text->setText(text);
    _button->setText(buttonText);
    _button->setVisible(!buttonText.isEmpty());
    show();
    raise();
}

void NoticeBar::updateText(const QString& tag, const QString& text) {
    if (tag == _tag)
        _text->setText(text);
}

void NoticeBar::clear(const QString& tag) {
    if (tag != _tag)
        return;
    hide();
    _tag.clear();
    _text->clear();
}

QString NoticeBar::text() const { return _text->text(); }

} // namespace corvane
