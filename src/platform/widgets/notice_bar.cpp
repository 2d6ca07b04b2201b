#include "platform/widgets/notice_bar.h"

#include "platform/widgets/busy_button.h"
#include "platform/widgets/plain_label.h"
#include "platform/widgets/spoken_message.h"
#include "platform/widgets/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <utility>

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
    _button = new BusyButton(QString(), buttonKey, progressKey, this);
    _button->makeCompact();
    _button->hide();
    layout->addWidget(_button);
    connect(_button, &BusyButton::clicked, this, [this] { Q_EMIT buttonClicked(_tag); });
    hide();
}

void NoticeBar::showNotice(const QString& tag, const QString& text, const QString& buttonText) {
    // Hidden first, so that a screen reader hears the replacing notice as a new one.
    hide();
    _tag = tag;
    _text->setText(text);
    // The focus a busy button gave away comes back to it.
    const bool refocus = std::exchange(_refocusButton, false);
    _button->setBusy(false);
    _button->setText(buttonText);
    _button->setVisible(!buttonText.isEmpty());
    show();
    raise();
    if (refocus && !buttonText.isEmpty())
        _button->button()->setFocus(Qt::OtherFocusReason);
}

void NoticeBar::setBusy(const QString& tag) {
    if (!isShowing(tag))
        return;
    _refocusButton = button()->hasFocus();
    _button->setBusy(true);
}

bool NoticeBar::isBusy() const { return _button->isBusy(); }

QPushButton* NoticeBar::button() const { return _button->button(); }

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
    _button->setBusy(false);
    _refocusButton = false;
}

QString NoticeBar::text() const { return _text->text(); }

} // namespace corvane
