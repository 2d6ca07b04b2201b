#include "platform/widgets/snack_bar.h"

#include "platform/widgets/spoken_message.h"
#include "platform/widgets/theme.h"

#include <QEvent>

namespace corvane {

SnackBar::SnackBar(QWidget* window) : QLabel(window) {
    setObjectName(QStringLiteral("snackBar"));
    // Messages carry services' texts: shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
    speakWhenShown(this);
    Theme::paintAsMessage(this);
    setContentsMargins(16, 12, 16, 12);
    hide();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
}

SnackBar& SnackBar::of(QWidget* widget) {
    QWidget* window = widget->window();
    if (auto* existing = window->findChild<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SnackBar(window);
}

void SnackBar::showMessage(const QString& message, std::chrono::milliseconds duration) {
    hide();
    setText(message);
    place();
    show();
    raise();
    _timer.start(duration);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    // A page added later would cover the message.
    if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
        place();
    return QLabel::eventFilter(watched, event);
}

void SnackBar::place() {
    const int height = sizeHint().height();
    setGeometry(0, parentWidget()->height() - height, parentWidget()->width(), height);
    raise();
}

} // namespace corvane
