#pragma once

#include <QLabel>
#include <QTimer>
#include <chrono>

namespace corvane {

// The transient message at the bottom of a window. There is one per window, so a message outlives
// the page that showed it (a confirmation that leads to another page stays readable there).
class SnackBar : public QLabel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration = std::chrono::seconds(4);

    // The snack bar of the window that holds this widget, made on first use.
    static SnackBar& of(QWidget* widget);

    // Hides the message shown before.
    void showMessage(const QString& message, std::chrono::milliseconds duration = defaultDuration);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBar(QWidget* window);
    void place();

    QTimer _timer;
};

} // namespace corvane
