#pragma once

#include <QKeySequence>

class QAbstractButton;

namespace corvane {

// Gives a button its keys: pressing them clicks it while it is on screen and enabled. The tooltip
// names the keys as this desktop writes them, and screen readers read them as the button's key
// binding.
void giveShortcut(QAbstractButton* button, const QKeySequence& keys);

} // namespace corvane
