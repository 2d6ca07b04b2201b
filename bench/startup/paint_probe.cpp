// Preloaded into the application (LD_PRELOAD) to end a run at the first paint of one page, for builds
// that do not read CORVANE_EXIT_AFTER_FIRST_PAINT_OF themselves. Prints the same line as that hook.
#include <QCoreApplication>
#include <QFile>
#include <QWidget>
#include <QTimer>
#include <cstdio>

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

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QString objectName, QObject* parent) : QObject(parent), _objectName(std::move(objectName)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen && insidePage(watched)) {
            _seen = true;
            // Queued, so the page's children and the flush of this pass are counted too.
            QTimer::singleShot(0, this, [this] {
                std::printf("first paint of %s done: VmHWM %ld kB\n", qPrintable(_objectName), peakRssKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A page covered by opaque children gets no paint event of its own, so its descendants count too.
    bool insidePage(QObject* watched) const {
        for (auto* widget = qobject_cast<QWidget*>(watched); widget; widget = widget->parentWidget())
            if (widget->objectName() == _objectName)
                return true;
        return false;
    }

    QString _objectName;
    bool _seen = false;
};

void watchFirstPaint() {
    const QString objectName = qEnvironmentVariable("CORVANE_EXIT_AFTER_FIRST_PAINT_OF");
    if (!objectName.isEmpty())
        qApp->installEventFilter(new FirstPaintWatch(objectName, qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)
