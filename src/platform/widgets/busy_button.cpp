#include "platform/widgets/busy_button.h"

#include "platform/widgets/circular_progress_indicator.h"

#include <QHBoxLayout>

namespace corvane {

BusyButton::BusyButton(const QString& text, const QString& objectName, const QString& progressObjectName,
                       QWidget* parent)
    : QStackedWidget(parent), _button(new QPushButton(text, this)), _indicator(new CircularProgressIndicator) {
    setFixedHeight(44);
    _button->setObjectName(objectName);
    _button->setMinimumHeight(36);
    connect(_button, &QPushButton::clicked, this, &BusyButton::clicked);
    auto* progress = new QWidget(this);
    progress->setObjectName(progressObjectName);
    auto* progressLayout = new QHBoxLayout(progress);
    progressLayout->addWidget(_indicator, 0, Qt::AlignCenter);
    // Both keep their size while the other is shown, so the slot never changes size.
    for (QWidget* page : {static_cast<QWidget*>(_button), progress}) {
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
        addWidget(page);
    }
    setFocusProxy(_button);
}

void BusyButton::makeCompact() {
    _button->setMinimumHeight(0);
    const int height = _button->sizeHint().height();
    setFixedHeight(height);
    _indicator->parentWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    _indicator->setFixedSize(height, height);
}

void BusyButton::setBusy(bool busy) { setCurrentIndex(busy ? 1 : 0); }

} // namespace corvane
