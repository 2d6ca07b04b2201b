#include "app/first_paint_exit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace corvane {
namespace {

long peakRssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

} // namespace

bool FirstPaintExit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !_seen && isInPage(watched)) {
        _seen = true;
        // Queued, so that the rest of this paint pass counts too.
        QTimer::singleShot(0, this, [this] {
            std::printf("first paint of %s done: VmHWM %ld kB\n", qPrintable(_pageName), peakRssKiB());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return false;
}

// A page covered by opaque children gets no paint event of its own.
bool FirstPaintExit::isInPage(QObject* object) const {
    for (auto* widget = qobject_cast<QWidget*>(object); widget; widget = widget->parentWidget())
        if (widget->objectName() == _pageName)
            return true;
    return false;
}

} // namespace corvane
