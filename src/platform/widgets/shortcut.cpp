#include "platform/widgets/shortcut.h"

#include <QAbstractButton>

namespace corvane {

void giveShortcut(QAbstractButton* button, const QKeySequence& keys) {
    button->setShortcut(keys);
    const QString name = button->toolTip().isEmpty() ? button->text() : button->toolTip();
    button->setToolTip(QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText)));
}

} // namespace corvane
