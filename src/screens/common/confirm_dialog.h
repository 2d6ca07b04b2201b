#pragma once

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;

namespace corvane {

// The one yes/no question: cancel first, then confirm. Awaited, never run in a nested event loop.
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString content;
        QString confirmLabel;
        QString cancelLabel = tr("Cancel");
        // A question whose yes cannot be undone: Cancel is the default and has the focus, so that
        // Enter answers no.
        bool destructive = false;
    };
    static inline const QString confirmButtonKey = QStringLiteral("confirmDialog_confirm_button");
    static inline const QString cancelButtonKey = QStringLiteral("confirmDialog_cancel_button");

    // True when confirmed, false when cancelled, nothing when closed in another way (Escape, the
    // window's close button, or the parent going away while it was open).
    static QCoro::Task<std::optional<bool>> ask(QWidget* parent, Texts texts);

private:
    enum Answer { confirmed = QDialog::Accepted, cancelled };

    ConfirmDialog(const Texts& texts, QWidget* parent);
};

} // namespace corvane
