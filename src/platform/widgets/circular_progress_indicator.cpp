#include "platform/widgets/circular_progress_indicator.h"

#include <QPainter>

namespace corvane {

CircularProgressIndicator::CircularProgressIndicator(QWidget* parent) : QWidget(parent) {
    setAccessibleName(tr("Loading"));
    setFixedSize(sizeHint());
    _tick.setInterval(16);
    connect(&_tick, &QTimer::timeout, this, [this] {
        _angle = (_angle + 6) % 360;
        update();
    });
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int stroke = qMax(2, width() / 10);
    painter.setPen(QPen(palette().color(QPalette::Highlight), stroke, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.drawArc(ring, -_angle * 16, 270 * 16);
}

void CircularProgressIndicator::showEvent(QShowEvent* event) {
    _tick.start();
    QWidget::showEvent(event);
}

void CircularProgressIndicator::hideEvent(QHideEvent* event) {
    _tick.stop();
    QWidget::hideEvent(event);
}

} // namespace corvane
