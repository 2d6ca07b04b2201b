#include "screens/common/confirm_dialog.h"

#include "platform/widgets/plain_label.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>
#include <utility>

namespace corvane::detail {

// Outlives the dialog, so that the answer arrives also when the dialog is destroyed unanswered.
class DialogAnswer : public QObject {
    Q_OBJECT
public:
    void give(int code) {
        if (std::exchange(_given, true))
            return;
        Q_EMIT given(code);
    }
Q_SIGNALS:
    void given(int code);

private:
    bool _given = false;
};

} // namespace corvane::detail

namespace corvane {

ConfirmDialog::ConfirmDialog(const Texts& texts, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(texts.title);
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    auto* title = plainLabel(texts.title, this);
    title->setStyleSheet(QStringLiteral("font-size: 18px;"));
    auto* content = plainLabel(texts.content, this);
    content->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(content);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(texts.cancelLabel, this);
    cancel->setObjectName(cancelButtonKey);
    auto* confirm = new QPushButton(texts.confirmLabel, this);
    confirm->setObjectName(confirmButtonKey);
    QPushButton* byDefault = texts.destructive ? cancel : confirm;
    byDefault->setDefault(true);
    byDefault->setFocus(Qt::OtherFocusReason);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { done(cancelled); });
    connect(confirm, &QPushButton::clicked, this, [this] { done(confirmed); });
}

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(QWidget* parent, Texts texts) {
    const QPointer<ConfirmDialog> dialog = new ConfirmDialog(texts, parent);
    detail::DialogAnswer answer;
    connect(dialog, &QDialog::finished, &answer, &detail::DialogAnswer::give);
    connect(dialog, &QObject::destroyed, &answer, [&answer] { answer.give(QDialog::Rejected); });
    dialog->open();
    const std::optional<int> code = co_await qCoro(&answer, &detail::DialogAnswer::given);
    if (dialog)
        dialog->deleteLater();
    std::optional<bool> result;
    if (code == confirmed || code == cancelled)
        result = code == confirmed;
    co_return result;
}

} // namespace corvane

#include "confirm_dialog.moc"
