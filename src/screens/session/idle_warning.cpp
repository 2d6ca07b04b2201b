/*
 * Puts the countdown in a notice bar, either the current page's or one made over the active modal
 * dialog. show() remembers the focus and moves it to the button, count() rewrites the text, and
 * hide() undoes both; show() and the destructor call hide() too. _barIsOwn decides whether the bar
 * is then deleted or just cleared.
 */
#include "screens/session/idle_warning.h"

#include "platform/widgets/form_page.h"
#include "platform/widgets/notice_bar.h"
#include "platform/widgets/router.h"

#include <QApplication>
#include <QPushButton>

namespace corvane {
namespace {

const QString warningTag = QStringLiteral("idleWarning");

QString countdownText(int secondsLeft) {
    return IdleWarning::tr("You will be signed out in %n seconds because this computer has been idle.", nullptr, secondsLeft);
}

// Across the top of a dialog, whose own layout is left as it is.
void placeAtTop(NoticeBar* bar) {
    const int width = bar->parentWidget()->width();
    bar->setGeometry(0, 0, width, bar->heightForWidth(width));
}

} // namespace

IdleWarning::IdleWarning(Router& router) : _router(router) {}

IdleWarning::~IdleWarning() { hide(); }

void IdleWarning::show(int secondsLeft) {
    // An earlier warning must give the focus back first, or its own button would be remembered as
    // the place to return to.
    hide();
    _focusBefore = QApplication::focusWidget();
    _bar = barInFront();
    if (!_bar)
        return;
    _bar->showNotice(warningTag, countdownText(secondsLeft), tr("Stay signed in"));
    if (_barIsOwn)
        placeAtTop(_bar);
    _bar->button()->setFocus(Qt::OtherFocusReason);
    connect(_bar, &NoticeBar::buttonClicked, this, [this](const QString& tag) {
        if (tag == warningTag)
            Q_EMIT stayRequested();
    });
}

void IdleWarning::count(int secondsLeft) {
    if (!_bar)
        return;
    _bar->updateText(warningTag, countdownText(secondsLeft));
    // The bar lies outside the dialog's layout, so its width and height are worked out again for
    // the new text.
    if (_barIsOwn)
        placeAtTop(_bar);
}

void IdleWarning::hide() {
    if (_bar) {
        // A page's bar outlives the warning; a connection left on it would emit stayRequested
        // twice after the next show().
        disconnect(_bar, nullptr, this, nullptr);
        if (_barIsOwn)
            _bar->deleteLater();
        else
            _bar->clear(warningTag);
    }
    _bar = nullptr;
    if (_focusBefore && _focusBefore->isVisible())
        _focusBefore->setFocus(Qt::OtherFocusReason);
    _focusBefore = nullptr;
}

NoticeBar* IdleWarning::barInFront() {
    _barIsOwn = false;
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        _barIsOwn = true;
        return new NoticeBar(dialog);
    }
    return noticeBarOf(_router.currentPage(), true);
}

} // namespace corvane
