#pragma once

#include <QPushButton>
#include <QStackedWidget>

namespace corvane {

// A button that shows a progress indicator in its place while busy, keeping its size.
class BusyButton : public QStackedWidget {
    Q_OBJECT
public:
    BusyButton(const QString& text, const QString& objectName, const QString& progressObjectName,
               QWidget* parent = nullptr);

    QPushButton* button() const { return _button; }
    void setBusy(bool busy);
    bool isBusy() const { return currentIndex() == 1; }
    void setButtonEnabled(bool enabled) { _button->setEnabled(enabled); }

Q_SIGNALS:
    void clicked();

private:
    QPushButton* _button;
};

} // namespace corvane
