// Shows, one after another, the kinds of message a screen reader must hear: a field's error
// appearing, the same error again, a new error in its place, and two messages of the window.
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
    window.resize(480, 320);
    window.show();
    const std::vector<std::function<void()>> steps = {
        [&] { field->setError(QStringLiteral("First Name cannot be empty")); },
        [&] { field->setError(QStringLiteral("First Name cannot be empty")); },
        [&] { field->setError(QStringLiteral("First Name is too long")); },
        [&] { field->setError(std::nullopt); },
        [&] { SnackBar::of(&window).showMessage(QStringLiteral("Could not save the name settings")); },
        [&] { SnackBar::of(&window).showMessage(QStringLiteral("<b>Password</b> changed")); },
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
