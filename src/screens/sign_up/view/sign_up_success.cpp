#include "screens/sign_up/view/sign_up_success.h"

#include "platform/widgets/plain_label.h"
#include "platform/widgets/router.h"
#include "screens/common/routes.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

SignUpSuccessScreen::SignUpSuccessScreen(Router& router, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    auto* title = plainLabel(tr("Sign up success!"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    title->setFont(titleFont);
    auto* hint = plainLabel(tr("Please check your email for confirmation."), this);
    auto* goToLogin = new QPushButton(tr("Go to Login"), this);
    goToLogin->setObjectName(goToLoginButtonKey);
    goToLogin->setMinimumSize(160, 36);
    connect(goToLogin, &QPushButton::clicked, this, [&router] { router.go(LoginPageRoute::location); });
    // Kept together in the middle of the space the form leaves.
    layout->addStretch(1);
    for (QWidget* piece : {static_cast<QWidget*>(title), static_cast<QWidget*>(hint), static_cast<QWidget*>(goToLogin)})
        layout->addWidget(piece, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    setFocusProxy(goToLogin);
}

} // namespace corvane
