// Baseline for the start-up benchmark: the login page's controls in a window of the same size,
// with nothing else loaded. Prints one line once its first paint is done, then exits.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Read here, because the process is gone before the runner could look.
long peakRssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// Same rule as the application's hook: the first paint of the window or anything in it.
class FirstPaintReporter : public QObject {
public:
    explicit FirstPaintReporter(QWidget* window) : _window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen && watched->isWidgetType() &&
            (watched == _window || _window->isAncestorOf(static_cast<QWidget*>(watched)))) {
            _seen = true;
            // Queued, so the children's paint and the flush of this pass are counted too.
            QTimer::singleShot(0, this, [] {
                std::printf("first paint done: VmHWM %ld kB\n", peakRssKiB());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* _window;
    bool _seen = false;
};

QWidget* labelledEdit(const QString& label, QWidget* parent) {
    auto* field = new QWidget(parent);
    auto* layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, field);
    auto* edit = new QLineEdit(field);
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    if (label == QStringLiteral("password"))
        edit->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("bareForm"));
    window.setWindowTitle(QStringLiteral("Bare form"));
    window.resize(1024, 720);

    auto* form = new QWidget(&window);
    form->setMaximumWidth(420);
    auto* column = new QVBoxLayout(form);
    column->addWidget(labelledEdit(QStringLiteral("Email"), form));
    column->addWidget(labelledEdit(QStringLiteral("password"), form));
    auto* login = new QPushButton(QStringLiteral("Login"), form);
    login->setEnabled(false);
    column->addWidget(login);
    auto* shortcuts = new QHBoxLayout;
    for (const QString& title : {QStringLiteral("Sign Up"), QStringLiteral("Verify Email")}) {
        auto* button = new QPushButton(title, form);
        button->setFlat(true);
        shortcuts->addWidget(button);
    }
    column->addLayout(shortcuts);

    auto* centring = new QVBoxLayout(&window);
    centring->addStretch(1);
    centring->addWidget(form, 0, Qt::AlignHCenter);
    centring->addStretch(1);

    FirstPaintReporter reporter(&window);
    application.installEventFilter(&reporter);
    window.show();
    return QApplication::exec();
}
