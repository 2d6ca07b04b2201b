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

    void setBusy(bool busy);
    void setButtonEnabled(bool enabled) { _button->setEnabled(enabled); }

Q_SIGNALS:
    void clicked();

private:
    QPushButton* _button;
};

} // namespace corvane
