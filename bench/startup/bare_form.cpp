// Baseline for the start-up benchmark: the login page's controls in a window of the same size,
// with nothing else loaded. Reports its peak memory once its first paint is done, then exits, through
// the hook the application uses.
#include "app/first_paint_exit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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

    application.installEventFilter(new corvane::FirstPaintExit(window.objectName(), &application));
    window.show();
    return QApplication::exec();
}
