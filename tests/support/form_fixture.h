#pragma once

#include "platform/widgets/snack_bar.h"
#include "screens/common/models/form_status.h"
#include "support/page_fixture.h"
#include "support/wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace corvane::test {

// What the snack bar over this widget's window says now, or "" when it shows nothing.
inline QString snackBarText(QWidget* widget) {
    const SnackBar& snackBar = SnackBar::of(widget->window());
    return snackBar.isVisible() ? snackBar.text() : QString();
}

// Until the submission whose status this reads has ended, one way or the other.
inline bool settles(const std::function<SubmissionStatus()>& status) {
    drain();
    return waitUntil([&] { return status() == SubmissionStatus::failure || status() == SubmissionStatus::success; });
}

// What a form's tests read and do through its window: fields and buttons by key, the keyboard focus.
class FormFixture : public PageFixture {
public:
    static QLineEdit* field(const QWidget* root, const QString& key) { return root->findChild<QLineEdit*>(key); }
    static QPushButton* button(const QWidget* root, const QString& key) { return root->findChild<QPushButton*>(key); }
    static QString focusedKey() {
        const QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }
    // The objects the Tab key visits from the focused one, in order, for steps presses.
    static QStringList tabChain(int steps) {
        QStringList chain{focusedKey()};
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << focusedKey();
        }
        return chain;
    }
};

} // namespace corvane::test
