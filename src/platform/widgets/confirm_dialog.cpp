#include "platform/widgets/confirm_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace corvane {

ConfirmDialog::ConfirmDialog(const Texts& texts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(texts.title);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(texts.title, this);
    title->setStyleSheet(QStringLiteral("font-size: 18px;"));
    auto* content = new QLabel(texts.content, this);
    content->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(content);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(texts.cancelLabel, this);
    cancel->setObjectName(cancelButtonKey);
    auto* confirm = new QPushButton(texts.confirmLabel, this);
    confirm->setObjectName(confirmButtonKey);
    confirm->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { done(cancelled); });
    connect(confirm, &QPushButton::clicked, this, [this] { done(confirmed); });
}

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget* parent, Texts texts) {
    const QPointer<ConfirmDialog> dialog = new ConfirmDialog(texts, parent);
    dialog->open();
    // Deleted only after the answer arrived: the awaiter hears the signal queued, through the dialog.
    const auto answer = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    std::optional<bool> result;
    if (answer == confirmed || answer == cancelled)
        result = answer == confirmed;
    co_return result;
}

} // namespace corvane
