#include "screens/splash/splash_page.h"

#include "platform/widgets/circular_progress_indicator.h"

#include <QGridLayout>

namespace corvane {

SplashPage::SplashPage(QWidget* parent) : QWidget(parent) {
    setObjectName(pageKey);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new CircularProgressIndicator(this), 0, 0, Qt::AlignCenter);
}

} // namespace corvane
