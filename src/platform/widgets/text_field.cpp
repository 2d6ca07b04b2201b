#include "platform/widgets/text_field.h"

#include "platform/widgets/glyphs.h"
#include "platform/widgets/circular_progress_indicator.h"
#include "platform/widgets/icons.h"
#include "platform/widgets/plain_label.h"
#include "platform/widgets/spoken_message.h"
#include "platform/widgets/theme.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {
namespace {

constexpr int progressSize = 18;
constexpr int progressMargin = 6;
// The Lock bit of the X11 and xkb modifier state that key events carry on Linux; other platforms
// carry none of it, and nothing is shown there.
constexpr quint32 xkbLockMask = 0x2;

bool capsLockOn(const QKeyEvent& key) {
#ifdef Q_OS_LINUX
    return key.nativeModifiers() & xkbLockMask;
#else
    Q_UNUSED(key);
    return false;
#endif
}

} // namespace

TextField::TextField(const QString& label, const QString& controlKey, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = plainLabel(label, this);
    _edit = new QLineEdit(this);
    _edit->setObjectName(controlKey);
    _edit->setAccessibleName(label);
    _edit->setMinimumHeight(32);
    caption->setBuddy(_edit);
    _error = plainLabel({}, this);
    _error->setObjectName(errorKeyOf(controlKey));
    Theme::follow(_error, [error = _error](const Colours& colours) {
        QPalette palette = error->palette();
        palette.setColor(QPalette::WindowText, colours.error);
        error->setPalette(palette);
    });
    _error->setWordWrap(true);
    _error->hide();
    speakWhenShown(_error);
    Theme::follow(_edit, [this](const Colours&) { showWhetherReadOnly(); });
    layout->addWidget(caption);
    layout->addWidget(_edit);
    layout->addWidget(_error);
    setFocusProxy(_edit);
}

void TextField::makePasswordField() {
    _edit->setEchoMode(QLineEdit::Password);
    _showPassword = _edit->addAction(QIcon(), QLineEdit::TrailingPosition);
    _showPassword->setCheckable(true);
    _showPassword->setObjectName(showPasswordKeyOf(_edit->objectName()));
    connect(_showPassword, &QAction::toggled, this, &TextField::showPassword);
    // The glyph is drawn in the scheme's colours.
    Theme::follow(_edit, [this](const Colours&) { showPassword(_showPassword->isChecked()); });
    // Spoken before it holds a text: a screen reader's view of a label is made at its first change.
    _capsLock = plainLabel(QString(), this);
    speakWhenShown(_capsLock);
    _capsLock->setText(tr("Caps Lock is on"));
    _capsLock->setObjectName(capsLockKeyOf(_edit->objectName()));
    _capsLock->hide();
    qobject_cast<QVBoxLayout*>(layout())->insertWidget(2, _capsLock);
    _edit->installEventFilter(this);
}

void TextField::showPassword(bool shown) {
    _edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    const QString name = shown ? tr("Hide password") : tr("Show password");
    _showPassword->setText(name);
    _showPassword->setToolTip(name);
    _showPassword->setIcon(Icons::icon(shown ? glyphs::hidePassword : glyphs::showPassword));
}

void TextField::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_showPassword)
        _showPassword->setChecked(false);
}

// Key events reach only the field with the focus; each carries the lock state of the moment.
void TextField::followCapsLock(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        _capsLock->setVisible(capsLockOn(*static_cast<const QKeyEvent*>(event)));
        break;
    case QEvent::FocusOut:
        _capsLock->hide();
        break;
    default:
        break;
    }
}

void TextField::setReadOnly(bool readOnly) {
    _edit->setReadOnly(readOnly);
    showWhetherReadOnly();
}

void TextField::showWhetherReadOnly() {
    QPalette colours = _edit->palette();
    const QPalette& scheme = QApplication::palette();
    colours.setColor(QPalette::Base, scheme.color(_edit->isReadOnly() ? QPalette::Window : QPalette::Base));
    _edit->setPalette(colours);
}

void TextField::setBusy(bool busy) {
    if (!_progress) {
        if (!busy)
            return;
        _progress = new CircularProgressIndicator(_edit);
        _progress->setObjectName(progressKeyOf(_edit->objectName()));
        _progress->setAccessibleName(tr("%1: checking").arg(_edit->accessibleName()));
        _progress->setFixedSize(progressSize, progressSize);
        _edit->setTextMargins(0, 0, progressSize + 2 * progressMargin, 0);
        _edit->installEventFilter(this);
        placeProgress();
    }
    _progress->setVisible(busy);
}

void TextField::setOnEnter(std::function<void()> onEnter) {
    _onEnter = std::move(onEnter);
    _edit->installEventFilter(this);
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _edit && event->type() == QEvent::Resize && _progress)
        placeProgress();
    if (watched == _edit && _capsLock)
        followCapsLock(event);
    if (watched == _edit && event->type() == QEvent::KeyPress && _onEnter) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
            _onEnter();
    }
    return QWidget::eventFilter(watched, event);
}

void TextField::placeProgress() {
    _progress->move(_edit->width() - progressSize - progressMargin, (_edit->height() - progressSize) / 2);
}

void TextField::setError(const std::optional<QString>& error) {
    const bool changedOnScreen = _error->isVisible() && error && *error != _error->text();
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value());
    _edit->setAccessibleDescription(error.value_or(QString()));
    if (changedOnScreen)
        speakAgain(_error);
}

bool TextField::hasError() const { return !_error->text().isEmpty(); }

void focusAfterFailure(const QList<TextField*>& fields, QWidget* submit) {
    for (TextField* field : fields)
        if (field->hasError()) {
            field->edit()->setFocus();
            return;
        }
    QWidget* control = submit->focusProxy() ? submit->focusProxy() : submit;
    if (control->isEnabled() && control->isVisibleTo(submit->window()))
        control->setFocus();
    else if (!fields.isEmpty())
        fields.first()->edit()->setFocus();
}

} // namespace corvane
