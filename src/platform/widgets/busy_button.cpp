#include "platform/widgets/busy_button.h"

#include "platform/widgets/circular_progress_indicator.h"

#include <QHBoxLayout>

namespace corvane {

BusyButton::BusyButton(const QString& text, const QString& objectName, const QString& progressObjectName,
                       QWidget* parent)
    : QStackedWidget(parent), _button(new QPushButton(text, this)) {
    setFixedHeight(44);
    _button->setObjectName(objectName);
    _button->setMinimumHeight(36);
    connect(_button, &QPushButton::clicked, this, &BusyButton::clicked);
    auto* progress = new QWidget(this);
    progress->setObjectName(progressObjectName);
    auto* progressLayout = new QHBoxLayout(progress);
    progressLayout->addWidget(new CircularProgressIndicator(progress), 0, Qt::AlignCenter);
    // Both keep their size while the other is shown, so the slot never changes size.
    for (QWidget* page : {static_cast<QWidget*>(_button), progress}) {
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
        addWidget(page);
    }
    setFocusProxy(_button);
}

void BusyButton::setBusy(bool busy) { setCurrentIndex(busy ? 1 : 0); }

} // namespace corvane
