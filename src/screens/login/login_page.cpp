#include "screens/login/login_page.h"

#include "platform/scaffold.h"
#include "screens/login/view/login_form.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

LoginPage::LoginPage(LoginRequestClientId clientId, QStringList acceptedRoles, bool showShortcuts,
                     AuthenticationRepository& authenticationRepository,
                     std::shared_ptr<AuthenticationBloc> authenticationBloc, Router& router, QWidget* parent)
    : QWidget(parent),
      _bloc(std::make_shared<LoginBloc>(authenticationRepository, std::move(authenticationBloc), clientId,
                                        std::move(acceptedRoles))),
      _scaffold(new Scaffold(QStringLiteral("Login"), this)) {
    setObjectName(QStringLiteral("loginPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scaffold);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* centre = new QWidget(scroll);
    auto* centring = new QVBoxLayout(centre);
    auto* form = new LoginForm(_bloc, *_scaffold, router, showShortcuts, centre);
    form->setMaximumWidth(420);
    centring->addStretch(1);
    centring->addWidget(form, 0, Qt::AlignHCenter);
    centring->addStretch(1);
    scroll->setWidget(centre);
    _scaffold->setBody(scroll);
    setFocusProxy(form);
}

LoginPage::~LoginPage() { _bloc->close(); }

} // namespace corvane
