#include "platform/widgets/spoken_message.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace corvane {
namespace {

const char* const spokenProperty = "corvaneSpokenMessage";

// Named by the text, so that what a screen reader reads is the message itself.
class SpokenMessageInterface : public QAccessibleWidget {
public:
    explicit SpokenMessageInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* spokenMessageFactory(const QString&, QObject* object) {
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || !label->property(spokenProperty).toBool())
        return nullptr;
    return new SpokenMessageInterface(label);
}

} // namespace

void speakWhenShown(QLabel* label) {
    static const bool installed = [] {
        QAccessible::installFactory(spokenMessageFactory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(spokenProperty, true);
}

void speakAgain(QLabel* label) {
    if (!label->isVisible())
        return;
    QAccessibleEvent renamed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent shown(label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace corvane
