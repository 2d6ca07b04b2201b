#pragma once

#include <QTimer>
#include <QWidget>

namespace corvane {

// An indeterminate, spinning progress ring.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgressIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer _tick;
    int _angle = 0;
};

} // namespace corvane
