#pragma once

#include <QLabel>

namespace corvane {

// A label that shows its text as it is: markup from a service, the feed or a file is never rendered,
// and nothing it names (an image, say) is ever loaded.
inline QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace corvane
