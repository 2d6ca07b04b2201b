// Shows, one after another, the kinds of message a screen reader must hear: a field's error
// appearing, the same error again, a new error in its place, two messages of the window, and a lasting
// notice whose text counts down and which a newer notice replaces.
#include "platform/widgets/notice_bar.h"
#include "platform/widgets/snack_bar.h"
#include "platform/widgets/text_field.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <vector>

using namespace corvane;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Spoken messages"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new TextField(QStringLiteral("First Name"), QStringLiteral("firstName"), &window);
    layout->addWidget(field);
    auto* notice = new NoticeBar(&window);
    layout->insertWidget(0, notice);
    window.resize(480, 320);
    window.show();
    const std::vector<std::function<void()>> steps = {
        [&] { field->setError(QStringLiteral("First Name cannot be empty")); },
        [&] { field->setError(QStringLiteral("First Name cannot be empty")); },
        [&] { field->setError(QStringLiteral("First Name is too long")); },
        [&] { field->setError(std::nullopt); },
        [&] { SnackBar::of(&window).showMessage(QStringLiteral("Could not save the name settings")); },
        [&] { SnackBar::of(&window).showMessage(QStringLiteral("<b>Password</b> changed")); },
        [&] {
            notice->showNotice(QStringLiteral("idle"), QStringLiteral("You will be signed out in 2 seconds because this computer has been idle."),
                               QStringLiteral("Stay signed in"));
        },
        [&] { notice->updateText(QStringLiteral("idle"), QStringLiteral("You will be signed out in 1 seconds because this computer has been idle.")); },
        [&] { notice->showNotice(QStringLiteral("signedOut"), QStringLiteral("You were signed out because this computer was idle.")); },
        [&] { app.quit(); },
    };
    // Starts when the listener, which sees this program on the accessibility bus, writes a line.
    QSocketNotifier go(0, QSocketNotifier::Read);
    QObject::connect(&go, &QSocketNotifier::activated, &app, [&] {
        go.setEnabled(false);
        for (std::size_t i = 0; i < steps.size(); ++i)
            QTimer::singleShot(static_cast<int>(i) * 200, &app, steps[i]);
    });
    return app.exec();
}
