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

    // Sized like a plain button, for a row of plain buttons.
    void makeCompact();
    void setBusy(bool busy);
    void setButtonEnabled(bool enabled) { _button->setEnabled(enabled); }
    // Whether a press would do anything: shown and enabled.
    bool isPressable() const { return currentWidget() == _button && _button->isEnabled(); }
    bool isBusy() const { return currentWidget() != _button; }
    QPushButton* button() const { return _button; }
    void setText(const QString& text) { _button->setText(text); }

Q_SIGNALS:
    void clicked();

private:
    QPushButton* _button;
    QWidget* _indicator;
};

} // namespace corvane
